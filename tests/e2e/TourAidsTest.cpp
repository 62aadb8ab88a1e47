// The developer aids of the real binary as a developer starts them, under a private Xvfb with
// Mesa's software renderer and a fresh configuration directory: the tour-snapshot run writes
// five different pictures of the tour window, the 3D earbuds in the first, logs where and
// quits; the step it left is read back at the next launch; probe points are probed and logged.

#include "PrivateDesktop.h"
#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"
#include "support/ToolCheck.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef HOVRIN_APP_PATH
#error "HOVRIN_APP_PATH must name the hovrin binary"
#endif

namespace hovrin::test {
namespace {

using namespace std::chrono_literals;

constexpr int tourWidth = 960;
constexpr int tourHeight = 640;
// The stage is taken to fill the left 340 columns of a picture; brightStagePixels() stays 20
// columns inside each edge.
constexpr int stageWidth = 340;

// Listed in tour order: index i also names images[i] in the snapshot test, the first is the
// picture searched for earbuds, and the last index, 4, is the step expected in the preferences.
const std::vector<std::string> snapshotFiles{"tour-00-welcome.png", "tour-01-permissions.png",
                                             "tour-02-connect.png", "tour-03-tryIt.png",
                                             "tour-04-done.png"};

class TourAids : public testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "dbus-daemon"}) {
            if (!onPath(tool)) {
                HOVRIN_SKIP_OUTSIDE_CI(std::string(tool) + " is not installed");
            }
        }
        std::string error;
        ASSERT_TRUE(m_desktop.start(error)) << error;
        m_scratch = std::make_unique<ScratchDirectory>("hovrin-tour");
        m_config = m_scratch->path() / "config";
        std::filesystem::create_directories(m_config);
    }

    // Stops a launched application while its display and bus are still up, since those members are
    // destroyed only after TearDown(). m_app is empty when nothing was launched or the test has
    // already reset it.
    void TearDown() override {
        if (m_app) {
            m_app->signal(SIGTERM);
            m_app->wait(10s);
        }
    }

    void launch(const std::map<std::string, std::string>& extra) {
        ChildProcess::Options options;
        options.environment = m_desktop.applicationEnvironment(m_config, "none");
        for (const auto& [name, value] : extra) {
            options.environment.emplace_back(name, value);
        }
        options.output = ChildProcess::Stream::file(logPath().string());
        options.error = ChildProcess::Stream::output();
        std::string error;
        m_app = ChildProcess::spawn({HOVRIN_APP_PATH}, options, error);
        ASSERT_TRUE(m_app) << error;
    }

    std::filesystem::path logPath() const { return m_scratch->path() / "hovrin.log"; }
    std::string log() const {
        std::ifstream in(logPath());
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Rereads the whole log every 50 ms. The look after the deadline catches text written during
    // the last sleep.
    bool waitForLog(const std::string& text, std::chrono::milliseconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (log().find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return log().find(text) != std::string::npos;
    }
    std::optional<long long> storedTourStep() const {
        std::ifstream in(m_config / "hovrin" / "preferences.json");
        // With exceptions off, a missing or half-written file parses to a discarded value. That is
        // not an object, so the result is empty, just as when the step is absent or not an
        // integer.
        const auto preferences = nlohmann::json::parse(in, nullptr, false);
        if (!preferences.is_object() || !preferences.contains("Hovrin.tourStep") ||
            !preferences["Hovrin.tourStep"].is_number_integer()) {
            return std::nullopt;
        }
        return preferences["Hovrin.tourStep"].get<long long>();
    }

    PrivateDesktop m_desktop;
    std::unique_ptr<ScratchDirectory> m_scratch;
    std::filesystem::path m_config;
    std::unique_ptr<ChildProcess> m_app;
};

// Pixels of the stage's middle (where the earbuds float) that are near white: the stage itself
// is a dark gradient with a faint glow.
int brightStagePixels(const QImage& image) {
    int bright = 0;
    // Samples 320 rows by 300 columns, 96000 pixels in all, so the test's threshold of 3000 is
    // about 3 percent of the area.
    for (int y = 120; y < 440; ++y) {
        for (int x = 20; x < stageWidth - 20; ++x) {
            const QColor c = image.pixelColor(x, y);
            // All three channels must be high: (200,200,200) counts, while a strong colour such as
            // (255,200,100) does not.
            if (c.red() > 180 && c.green() > 180 && c.blue() > 180) {
                ++bright;
            }
        }
    }
    return bright;
}

TEST_F(TourAids, SnapshotRunWritesFiveDifferentPicturesOfTheTourAndQuits) {
    // Not there yet, parents included.
    const std::filesystem::path directory = m_scratch->path() / "shots" / "run 1";
    launch({{"HOVRIN_SNAPSHOT_DIR", directory.string()}});
    // The run has to end by itself. An empty status means the time ran out, which is reported
    // apart from a nonzero exit code.
    const std::optional<int> status = m_app->wait(30s);
    ASSERT_TRUE(status.has_value()) << "still running after 30 s\n" << log();
    EXPECT_EQ(*status, 0) << log();
    m_app.reset();

    EXPECT_NE(log().find("Hovrin: snapshots written to " + directory.string()), std::string::npos)
        << log();
    std::vector<QImage> images;
    for (const std::string& name : snapshotFiles) {
        const QImage image(QString::fromStdString((directory / name).string()));
        // A file that is missing or cannot be decoded gives a null image, and the test stops
        // before comparing pictures.
        ASSERT_FALSE(image.isNull()) << name << "\n" << log();
        EXPECT_EQ(image.width(), tourWidth) << name;
        EXPECT_EQ(image.height(), tourHeight) << name;
        // One common pixel format makes the comparisons below depend on the pixels and not on how
        // each file was stored.
        images.push_back(image.convertToFormat(QImage::Format_RGB32));
    }
    // Starting j at i + 1 compares each pair once and no picture with itself: ten pairs for five
    // pictures.
    for (std::size_t i = 0; i < images.size(); ++i) {
        for (std::size_t j = i + 1; j < images.size(); ++j) {
            EXPECT_NE(images[i], images[j]) << snapshotFiles[i] << " and " << snapshotFiles[j];
        }
    }
    EXPECT_GT(brightStagePixels(images.front()), 3000) << "the earbuds on the stage";
    // Steps count from zero, so the fifth page is step 4.
    EXPECT_EQ(storedTourStep(), 4) << "the walk ends on the last page";

    // The next launch (still a first run: onboarding is not complete) opens where it was.
    launch({});
    // The same configuration directory is used again, so the step logged here comes from the
    // stored 4. This instance does not quit by itself; TearDown() ends it.
    EXPECT_TRUE(waitForLog("Guided tour shown (step 4)", 15s)) << log();
}

// Below a file nothing can be written: the run says why, step by step, and fails.
TEST_F(TourAids, SnapshotRunThatWritesNothingSaysWhyAndFails) {
    const std::filesystem::path file = m_scratch->write("a file", "not a directory");
    const std::filesystem::path directory = file / "shots";
    launch({{"HOVRIN_SNAPSHOT_DIR", directory.string()}});
    const std::optional<int> status = m_app->wait(30s);
    ASSERT_TRUE(status.has_value()) << "still running after 30 s\n" << log();
    m_app.reset();
    EXPECT_EQ(*status, 1) << log();
    const std::string text = log();
    EXPECT_EQ(text.find("snapshots written to"), std::string::npos) << text;
    EXPECT_NE(text.find("Hovrin: cannot create the snapshot directory " + directory.string() +
                        ": Not a directory"),
              std::string::npos)
        << text;
    for (const std::string& name : snapshotFiles) {
        EXPECT_NE(text.find("Hovrin: snapshot " + name + " not written: "), std::string::npos)
            << name << "\n"
            << text;
    }
    EXPECT_NE(text.find("Hovrin: 5 of 5 snapshots not written to " + directory.string()),
              std::string::npos)
        << text;
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "not a directory");
}

TEST_F(TourAids, ProbePointsAreProbedAfterLaunchAndLogged) {
    // Onboarded, so no tour joins in.
    std::filesystem::create_directories(m_config / "hovrin");
    std::ofstream(m_config / "hovrin" / "preferences.json")
        << nlohmann::json{{"Hovrin.settings.v1", R"({"version":3,"hasCompletedOnboarding":true})"}};
    launch(
        {{"HOVRIN_PROBE_POINTS", " 10 , 20 ;;30,\t40;1,2,3;5;12.9,-3.7;7,x,8;inf,5;nan,1;1e400,3;"
                                 "5e9,1;9,10\n;+6,-0"}});
    // Answers come back as each query ends, not in the order asked, so wait for every one.
    for (const char* probed :
         {"Probe (10,20): ", "Probe (30,40): ", "Probe (12,-3): ", "Probe (6,0): "}) {
        EXPECT_TRUE(waitForLog(probed, 15s)) << probed << "\n" << log();
    }
    std::this_thread::sleep_for(300ms);
    const std::string text = log();
    for (const char* unprobed :
         {"Probe (1,", "Probe (5", "Probe (7,", "Probe (9,", "Probe (-", "Probe (0,"}) {
        EXPECT_EQ(text.find(unprobed), std::string::npos) << unprobed << "\n" << text;
    }
    // Every skipped entry says so once, the line break in one written as an escape.
    for (const char* entry : {"\"1,2,3\"", "\"5\"", "\"7,x,8\"", "\"inf,5\"", "\"nan,1\"",
                              "\"1e400,3\"", "\"5e9,1\"", "\"9,10\\n\""}) {
        const std::string said = std::string("Probe point skipped, not two numbers x,y on the "
                                             "screens: ") +
                                 entry;
        const auto at = text.find(said);
        EXPECT_NE(at, std::string::npos) << said << "\n" << text;
        EXPECT_EQ(text.find(said, at + 1), std::string::npos) << said << "\n" << text;
    }
    // The answers came from AT-SPI: libatspi had the default GLib context to itself, which a
    // GLib event dispatcher on the main thread would not have left it.
    EXPECT_EQ(text.find("Another thread runs the default GLib context"), std::string::npos) << text;
    EXPECT_EQ(text.find("the AT-SPI bus is not reachable"), std::string::npos) << text;
    const auto line = text.substr(text.find("Probe (10,20): "));
    EXPECT_TRUE(line.rfind("Probe (10,20): clickable — ", 0) == 0 ||
                line.rfind("Probe (10,20): not clickable — ", 0) == 0)
        << line.substr(0, line.find('\n'));
}

} // namespace
} // namespace hovrin::test
