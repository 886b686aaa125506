// A drawing surface that writes down every call as a line of text ("lineTo 100 30.333334 blue"),
// with the floats in their shortest exact form, and follows the current position.
#pragma once

#include <charconv>
#include <string>
#include <vector>

#include "view/DrawingSurface.h"

namespace quarlex::test {

// Turns drawing calls into strings that can be compared in order, without rendering anything. Each
// override appends one entry to the public list, built from helpers that supply their own leading
// space, and the drawing calls then move the stored position to their end point. No method here
// removes entries, so clear() adds one too.
class RecordingSurface final : public DrawingSurface {
  public:
    std::vector<std::string> calls;

    void setView(float left, float top, float right, float bottom) override {
        calls.push_back("setView" + text(left) + text(top) + text(right) + text(bottom));
    }
    void clear() override {
        calls.push_back("clear");
        // Clearing also returns the position to the origin, whereas setView leaves it alone.
        x_ = y_ = 0;
    }
    void point(float x, float y, std::optional<Rgb> colour = std::nullopt) override {
        calls.push_back("point" + text(x) + text(y) + colourText(colour));
        x_ = x, y_ = y;
    }
    void line(float x1, float y1, float x2, float y2,
              std::optional<Rgb> colour = std::nullopt) override {
        calls.push_back("line" + text(x1) + text(y1) + text(x2) + text(y2) + colourText(colour));
        x_ = x2, y_ = y2;
    }
    void lineTo(float x, float y, std::optional<Rgb> colour = std::nullopt) override {
        calls.push_back("lineTo" + text(x) + text(y) + colourText(colour));
        x_ = x, y_ = y;
    }

    float currentX() const { return x_; }
    float currentY() const { return y_; }

  private:
    static std::string text(float v) {
        char buf[32];
        const auto result = std::to_chars(buf, buf + sizeof buf, v);
        // to_chars writes no terminating null, so the string must end at result.ptr; 100.0f gives
        // " 100".
        return " " + std::string(buf, result.ptr);
    }
    static std::string colourText(std::optional<Rgb> c) {
        // An omitted colour adds nothing, so "point 1 2" stays distinct from "point 1 2 blue".
        if (!c) return "";
        if (*c == kBlue) return " blue";
        return " rgb(" + std::to_string(c->r) + "," + std::to_string(c->g) + "," +
               std::to_string(c->b) + ")";
    }
    float x_ = 0, y_ = 0;
};

}  // namespace quarlex::test
