// The buffers a finding's message is written into: what is written is what reads back, however
// the buffer grows, and a block's findings each keep their own messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "check/CheckMessages.h"
#include "check/CheckSink.h"

namespace quarlex {
namespace {

TEST(Message, TextsNumbersAndCoordinatesReadBackAsWrittenThroughEveryGrowth) {
    Message m;
    std::string expected;
    for (int i = 0; i < 2000; ++i) {
        const std::string piece(static_cast<size_t>(i % 41), static_cast<char>('a' + i % 26));
        m << piece << -i;
        expected += piece + std::to_string(-i);
        // Eighths: the ties round to even, as printf rounds them.
        const float value = static_cast<float>(i - 1000) / 8;
        m.coordinate(value, ',');
        char printed[32];
        std::snprintf(printed, sizeof printed, "%.2f", static_cast<double>(value));
        std::string decimal = printed;
        decimal[decimal.find('.')] = ',';
        expected += decimal;
        // Room for a block copy always follows the text.
        char* p = m.need(0);
        for (size_t k = 0; k < Message::kSlack; ++k) p[k] = 'x';
        ASSERT_EQ(m.view(), expected) << "piece " << i;
    }
    m.clear();
    EXPECT_EQ(m.view(), "");
}

TEST(FindingBlock, MessagesWrittenInPlaceAndAddedWholeKeepTheirOwnFindings) {
    FindingBlock block;
    Finding f;
    f.room = 1;
    block.messageText() << "premier";
    block.shownMessageText() << "first";
    block.added(f, true);
    f.room = 2;
    block.add(f, "second", "second shown");
    f.room = 3;
    block.messageText() << "";
    block.shownMessageText() << "third";
    block.added(f, true);
    block.seal();
    ASSERT_EQ(block.findings().size(), 3u);
    EXPECT_EQ(block.findings()[0].message, "premier");
    EXPECT_EQ(block.findings()[0].shownMessage, "first");
    EXPECT_EQ(block.findings()[1].message, "second");
    EXPECT_EQ(block.findings()[1].shownMessage, "second shown");
    EXPECT_EQ(block.findings()[2].message, "");
    EXPECT_EQ(block.findings()[2].shownMessage, "third");

    block.clear();
    block.messageText() << "seul";
    block.added(f);
    block.seal();
    ASSERT_EQ(block.findings().size(), 1u);
    EXPECT_EQ(block.findings()[0].message, "seul");
    EXPECT_EQ(block.findings()[0].shownMessage, "seul");
}

}  // namespace
}  // namespace quarlex
