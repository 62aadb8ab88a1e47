/*
 * Builds what an update test feeds the installer: application folders, archives, detached
 * signatures and the release record that points to them. The constructor has the release tool make
 * a key, and later signing reads that secret file, so what one instance signs belongs to its
 * publicKey(). makeApp and package go through the tool, while rawZip writes with libarchive
 * directly, so a test can choose entries freely. Failed tool runs and failed signing throw
 * std::runtime_error.
 */
#include "TestRelease.h"

#include "core/UpdateSignature.h"
#include "support/ChildProcess.h"

#include <archive.h>
#include <archive_entry.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace hovrin::test {

namespace fs = std::filesystem;

TestRelease::TestRelease(fs::path workspace)
    : m_workspace(std::move(workspace)), m_secretFile(m_workspace / "release.key") {
    ChildProcess::Options options;
    std::string error;
    auto tool =
        ChildProcess::spawn({HOVRIN_RELEASE_TOOL, "keygen", m_secretFile.string()}, options, error);
    if (!tool) {
        throw std::runtime_error(error);
    }
    // The first line the tool prints is kept as the public key, so a run that exits with 0 but
    // prints nothing is a failure too.
    const auto line = tool->readLine(std::chrono::seconds(10));
    if (tool->wait(std::chrono::seconds(10)) != 0 || !line) {
        throw std::runtime_error("hovrin-release keygen failed");
    }
    m_publicKey = *line;
}

// The first argument is the tool's subcommand and has to be there, since the failure text reads
// front().
void TestRelease::runTool(const std::vector<std::string>& arguments) const {
    std::vector<std::string> command{HOVRIN_RELEASE_TOOL};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ChildProcess::Options options;
    options.output = ChildProcess::Stream::discarded();
    std::string error;
    auto tool = ChildProcess::spawn(command, options, error);
    if (!tool || tool->wait(std::chrono::seconds(60)) != 0) {
        throw std::runtime_error("hovrin-release " + arguments.front() + " failed " + error);
    }
}

fs::path TestRelease::makeApp(const fs::path& folder, const std::string& identifier,
                              const std::string& version, const std::string& script,
                              bool signApp) const {
    // An existing folder is reused: bin/hovrin and Info.json are overwritten and other files stay
    // where they are.
    fs::create_directories(folder / "bin");
    std::ofstream(folder / "bin" / "hovrin", std::ios::binary) << script;
    fs::permissions(folder / "bin" / "hovrin", fs::perms::owner_all | fs::perms::group_read |
                                                   fs::perms::group_exec | fs::perms::others_read |
                                                   fs::perms::others_exec);
    nlohmann::json info = {{"CFBundleShortVersionString", version}};
    // An empty identifier leaves the key out altogether instead of storing an empty string.
    if (!identifier.empty()) {
        info["CFBundleIdentifier"] = identifier;
    }
    std::ofstream(folder / "Info.json") << info.dump(2);
    // The manifest comes last because it describes the files written above. Without the key file
    // as an argument it is left unsigned.
    if (signApp) {
        runTool({"manifest", folder.string(), m_secretFile.string()});
    } else {
        runTool({"manifest", folder.string()});
    }
    return folder;
}

fs::path TestRelease::package(const fs::path& app, const fs::path& out) const {
    runTool({"package", app.string(), m_secretFile.string(), out.string()});
    // The zip's name depends on the version in Info.json, so it is read back from there: 1.4.0
    // gives Hovrin-1.4.0.zip in `out`.
    std::ifstream info(app / "Info.json");
    const auto version =
        nlohmann::json::parse(info)["CFBundleShortVersionString"].get<std::string>();
    return out / ("Hovrin-" + version + ".zip");
}

fs::path TestRelease::rawZip(const fs::path& zip, const std::vector<Entry>& entries) const {
    archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_open_filename(writer, zip.c_str());
    // Names and link targets are stored as given and in the given order, so a test can include ../
    // paths, absolute paths or a link followed by a file beneath it.
    for (const Entry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        switch (e.kind) {
        case Entry::Kind::file:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            // libarchive needs the size before the header is written and takes no more data than
            // that for the entry.
            archive_entry_set_size(entry, static_cast<la_int64_t>(e.content.size()));
            break;
        case Entry::Kind::folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
            break;
        case Entry::Kind::symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_perm(entry, 0777);
            archive_entry_set_symlink(entry, e.content.c_str());
            break;
        }
        archive_write_header(writer, entry);
        if (e.kind == Entry::Kind::file) {
            archive_write_data(writer, e.content.data(), e.content.size());
        }
        archive_entry_free(entry);
    }
    // Closing writes the zip's central directory, so the file has its final bytes only after this
    // and must not be signed earlier.
    archive_write_close(writer);
    archive_write_free(writer);
    sign(zip, zip.string() + ".sig");
    return zip;
}

void TestRelease::sign(const fs::path& file, const fs::path& signatureFile) const {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    std::ifstream keyFile(m_secretFile);
    std::string seed;
    // Reading with >> stops at white space, so a line break at the end of the key file does not
    // become part of the seed.
    keyFile >> seed;
    std::string error;
    const auto signature = UpdateSignature::signDetached(
        std::as_bytes(std::span(data.data(), data.size())), seed, error);
    if (!signature) {
        throw std::runtime_error(error);
    }
    std::ofstream(signatureFile) << *signature << "\n";
}

ReleaseInfo TestRelease::release(const std::string& tag, const std::string& archiveURL,
                                 const std::string& signatureURL, std::int64_t archiveSize) {
    ReleaseInfo r{tag,   std::nullopt, "* Better", "https://127.0.0.1/releases/" + tag,
                  false, false,        {}};
    const std::string v = r.fileVersion();
    // The archive comes first and the signature second; tests rely on these positions when they
    // alter a single asset.
    r.assets = {{"Hovrin-" + v + ".zip", archiveURL, archiveSize},
                {"Hovrin-" + v + ".zip.sig", signatureURL, 88}};
    return r;
}

std::string TestRelease::fileURL(const fs::path& path) {
    return "file://" + fs::absolute(path).string();
}

} // namespace hovrin::test
