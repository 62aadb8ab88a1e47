/*
 * Lets a test play the network and the installer for the code that handles updates. The scripted
 * classes hold the answers and record the calls, while the forwarding structs can be given away to
 * an owner and still reach the same scripted object through a shared_ptr, so the test keeps
 * control. Fetches are answered through the main loop unless held, and an installation moves on
 * only when the test says so.
 */
#pragma once

#include "app/Platform/MainLoop.h"
#include "app/Services/ReleaseSource.h"
#include "app/Services/UpdateInstallation.h"
#include "core/ReleaseInfo.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hovrin::test {

// A release of `tag` with these notes and its archive and signature assets on https.
inline ReleaseInfo release(const std::string& tag,
                           std::string notes = "## New\n* One by @a in #1\n* Two") {
    // The assets start empty because their names need fileVersion(), which can be asked only once
    // r exists.
    ReleaseInfo r{tag, std::nullopt, std::move(notes), "https://x.org/r/" + tag, false, false, {}};
    const std::string v = r.fileVersion();
    r.assets = {{"Hovrin-" + v + ".zip", "https://x.org/Hovrin-" + v + ".zip", 10},
                {"Hovrin-" + v + ".zip.sig", "https://x.org/Hovrin-" + v + ".zip.sig", 88}};
    return r;
}

// Answers each fetch with the next scripted result, on the loop's next turn.
class ScriptedSource : public ReleaseSource {
public:
    explicit ScriptedSource(MainLoop& loop) : m_loop(loop) {}
    bool hasReleaseSource() const override { return enabled; }
    bool readsFeed() const override { return feed; }
    bool isTestRelease() const override { return testRelease; }
    std::string currentVersion() const override { return version; }
    void fetchLatestRelease(std::function<void(Result)> done) override {
        ++fetches;
        // A held fetch posts nothing: the test calls held itself when it wants the answer to
        // arrive. A second held fetch replaces the first callback.
        if (hold) {
            held = std::move(done);
            return;
        }
        Result result = answers.empty() ? Result(std::string("no answer")) : answers.front();
        // The last answer stays and is repeated, so answers A and B give A, B, B and so on. With
        // no answers at all, the result is an error text.
        if (!answers.empty() && answers.size() > 1) {
            answers.pop_front();
        }
        // The result is copied now, so changing answers afterwards does not alter a reply already
        // on its way. The task does not use the source itself, which may be gone by then.
        m_loop.post([done = std::move(done), result] { done(result); });
    }

    bool enabled = true;
    bool feed = false;
    bool testRelease = false;
    std::string version = "1.3.0";
    std::deque<Result> answers;
    bool hold = false;
    std::function<void(Result)> held;
    int fetches = 0;

private:
    // Not owned; the loop must outlive the source.
    MainLoop& m_loop;
};

// Installing only records the version and keeps the callbacks. The test then reports progress with
// step and ends with finish, both of which need an earlier install, as calling an empty
// std::function throws. A new install replaces both callbacks.
class ScriptedInstallation : public UpdateInstallation {
public:
    bool canReplaceSelf() const override { return replaceable; }
    bool isAdHocSigned() const override { return true; }
    void install(const AvailableUpdate& update, std::function<void(const std::string&)> progress,
                 std::function<void(Result)> done) override {
        installs.push_back(update.version.description());
        m_progress = std::move(progress);
        m_done = std::move(done);
    }
    void relaunch(const std::filesystem::path& location, const std::string& version) override {
        relaunches.push_back(location.string() + " " + version);
    }
    void step(const std::string& text) { m_progress(text); }
    void finish(Result result) { m_done(std::move(result)); }

    bool replaceable = true;
    std::vector<std::string> installs;
    std::vector<std::string> relaunches;

private:
    std::function<void(const std::string&)> m_progress;
    std::function<void(Result)> m_done;
};

// What the controller owns, handing every call on to a fake the test keeps.
struct ForwardingSource : ReleaseSource {
    explicit ForwardingSource(std::shared_ptr<ScriptedSource> to) : s(std::move(to)) {}
    bool hasReleaseSource() const override { return s->hasReleaseSource(); }
    bool readsFeed() const override { return s->readsFeed(); }
    bool isTestRelease() const override { return s->isTestRelease(); }
    std::string currentVersion() const override { return s->currentVersion(); }
    void fetchLatestRelease(std::function<void(Result)> done) override {
        s->fetchLatestRelease(std::move(done));
    }
    std::shared_ptr<ScriptedSource> s;
};

// The same arrangement as ForwardingSource, for the installation.
struct ForwardingInstallation : UpdateInstallation {
    explicit ForwardingInstallation(std::shared_ptr<ScriptedInstallation> to) : i(std::move(to)) {}
    bool canReplaceSelf() const override { return i->canReplaceSelf(); }
    bool isAdHocSigned() const override { return i->isAdHocSigned(); }
    void install(const AvailableUpdate& update, std::function<void(const std::string&)> progress,
                 std::function<void(Result)> done) override {
        i->install(update, std::move(progress), std::move(done));
    }
    void relaunch(const std::filesystem::path& location, const std::string& version) override {
        i->relaunch(location, version);
    }
    std::shared_ptr<ScriptedInstallation> i;
};

} // namespace hovrin::test
