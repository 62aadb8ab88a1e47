#pragma once

#include "AccessibleDesktop.h"
#include "ScreenReader.h"
#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace hovrin::test {

// The real binary on the process's accessible desktop, with a home of its own in a scratch
// folder, as a screen reader finds it on the accessibility bus.
class AccessibleApplicationTest : public testing::Test {
protected:
    using Element = ScreenReader::Element;

    AccessibleApplicationTest(AccessibleDesktop* desktop, const char* scratchName)
        : m_desktop(desktop), m_scratch(scratchName) {}

    void TearDown() override { m_app.reset(); }

    // Starts `program` with these stored preferences and `extra` in its environment, and
    // waits (at most 20 s) until it is on the accessibility bus.
    void startApplication(const nlohmann::json& preferences, const ChildProcess::Environment& extra,
                          const std::string& program) {
        std::filesystem::create_directories(m_scratch.path() / "config" / "hovrin");
        std::ofstream(preferencesPath()) << preferences;
        ChildProcess::Options options;
        options.cleanEnvironment = true;
        options.environment = m_desktop->applicationEnvironment(m_scratch.path());
        options.environment.insert(options.environment.end(), extra.begin(), extra.end());
        options.output = ChildProcess::Stream::file(logPath());
        options.error = ChildProcess::Stream::output();
        std::string error;
        m_app = ChildProcess::spawn({program}, options, error);
        ASSERT_TRUE(m_app) << error;
        m_application = ScreenReader::application(m_app->pid(), std::chrono::seconds(20));
        ASSERT_TRUE(m_application)
            << "hovrin (" << m_app->pid() << ") never appeared on the accessibility bus; it lists "
            << testing::PrintToString(ScreenReader::applicationProcesses()) << "\n"
            << log();
    }

    std::filesystem::path preferencesPath() const {
        return m_scratch.path() / "config" / "hovrin" / "preferences.json";
    }
    std::string logPath() const { return (m_scratch.path() / "hovrin.log").string(); }
    std::string log() const {
        std::ifstream in(logPath());
        return "--- hovrin log ---\n" +
               std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The application's window of that title, while it shows.
    std::optional<Element> window(const std::string& title) const {
        for (const auto& child : m_application->children()) {
            if (child.name() == title && child.showing()) {
                return child;
            }
        }
        return std::nullopt;
    }

    AccessibleDesktop* m_desktop;
    ScratchDirectory m_scratch;
    std::unique_ptr<ChildProcess> m_app;
    std::optional<Element> m_application;
};

} // namespace hovrin::test
