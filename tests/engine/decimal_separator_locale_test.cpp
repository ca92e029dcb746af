// The texts follow the decimal separator of the current C locale. Only C and C.UTF-8 are
// installed on a fresh machine, so the test compiles a German locale into a temporary
// directory and points LOCPATH at it.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/measurement.h"
#include "tests/engine/fakes.h"

namespace tarnwick::engine {
namespace {

class CommaLocale : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        directory_ = std::filesystem::temp_directory_path() /
                     ("tarnwick-locale-" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory_);
        const std::string command = "localedef -i de_DE -f UTF-8 '" + directory_.string() +
                                    "/de_DE.UTF-8' >/dev/null 2>&1";
        compiled_ = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(directory_); }

    void SetUp() override {
        if (!compiled_) GTEST_SKIP() << "localedef could not build de_DE.UTF-8 here";
        previous_ = std::setlocale(LC_ALL, nullptr);
        ::setenv("LOCPATH", directory_.c_str(), 1);
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    }
    void TearDown() override {
        if (!compiled_) return;
        std::setlocale(LC_ALL, previous_.c_str());
        ::unsetenv("LOCPATH");
    }

private:
    static inline std::filesystem::path directory_;
    static inline bool compiled_ = false;
    std::string previous_;
};

TEST_F(CommaLocale, NumbersAndFiguresUseTheLocaleSeparator) {
    EXPECT_EQ(CurrentDecimalSeparator(), ",");
    EXPECT_EQ(FormatNumber(2.5), "2,5");
    EXPECT_EQ(FormatNumber(-1.5e-10), "-1,5E-10");
    EXPECT_EQ(FormatNumber(6249999872.0), "6249999872");  // no grouping

    testing::Log log;
    testing::RecordingForm form(log);
    MeasurementState state;
    state.tickCount = 2;
    state.sample[0] = 200;
    state.sample[1] = 115;
    state.sample[4] = 100;
    state.total[1] = 4;
    state.total[5] = 3;
    ShowFigures(state, form);
    EXPECT_EQ(form.text[1], "57,5");
    EXPECT_EQ(form.text[10], "25");
    EXPECT_EQ(form.text[3], "28,9855079650879");
}

}  // namespace
}  // namespace tarnwick::engine
