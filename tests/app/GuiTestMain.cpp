// One QApplication for every window test of this executable (offscreen platform, set by CTest).
// What the window remembers is kept in a folder of the run's own, emptied before each test, so
// that every test starts as a first start does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStyleHints>
#include <QTemporaryDir>

namespace {

class QtEnvironment final : public ::testing::Environment {
  public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_app";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
        QApplication::setOrganizationName(QStringLiteral("QuarlexTests"));
        QApplication::setApplicationName(QStringLiteral("test_app"));
        settings_ = new QTemporaryDir;
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_->path());
        // A click picks once the double-click interval is over: short, so the tests run fast.
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(150);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
        delete settings_;
    }

  private:
    QApplication* app_ = nullptr;
    QTemporaryDir* settings_ = nullptr;
};

class ForgetSettings final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { QSettings().clear(); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

struct Listener {
    Listener() { ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetSettings); }
} const kListener;

}  // namespace
