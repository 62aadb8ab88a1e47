/*
 * Checks what PosixFileReader maps, with which permissions and for how long, and how it answers
 * for paths it does not map. A mapping is compared with the file's text and then looked up in
 * /proc/self/maps, so the kernel's own view confirms its permissions and its end. Refusals come
 * back as a null file with either an error text or the tooLarge flag.
 */
#include "app/Platform/linux/updates/PosixFileReader.h"

#include "support/ScratchDirectory.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace hovrin::test {
namespace {

namespace fs = std::filesystem;

// Copies by pointer and length, so zero bytes inside a file are kept and no terminator is needed.
std::string textOf(const MappedFile& file) {
    const auto bytes = file.bytes();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The permissions /proc/self/maps gives the mapping that holds `address` ("r--p": readable
// only, private), empty when no mapping holds it.
std::string mappingPermissions(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string range;
        std::string permissions;
        fields >> range >> permissions;
        const auto dash = range.find('-');
        const auto begin = std::stoull(range.substr(0, dash), nullptr, 16);
        const auto end = std::stoull(range.substr(dash + 1), nullptr, 16);
        // The end is exclusive: in the range 1000-2000, address 0x1fff matches and 0x2000 does
        // not.
        if (at >= begin && at < end) {
            return permissions;
        }
    }
    return {};
}

TEST(PosixFileReader, MapsAWholeRegularFileReadOnlyAndPrivate) {
    ScratchDirectory scratch("hovrin-map");
    const std::string text = "PK\x03\x04 and the rest of an archive";
    const fs::path file = scratch.write("Hovrin-1.4.0.zip", text);
    const PosixFileReader reader;

    // The bound equals the file's size, so an exact fit has to pass.
    auto mapped = reader.map(file, static_cast<std::int64_t>(text.size()));
    ASSERT_NE(mapped.file, nullptr) << mapped.error;
    EXPECT_FALSE(mapped.tooLarge);
    EXPECT_EQ(textOf(*mapped.file), text);
    EXPECT_EQ(mappingPermissions(mapped.file->bytes().data()), "r--p");
    // The mapping, not the name, holds the bytes.
    fs::remove(file);
    EXPECT_EQ(textOf(*mapped.file), text);
    // Kept because the object is gone after reset(); the address is only looked up, never read
    // through.
    const void* address = mapped.file->bytes().data();
    mapped.file.reset();
    EXPECT_EQ(mappingPermissions(address), "") << "the mapping goes with the object";

    const fs::path empty = scratch.write("empty.zip", "");
    // An empty file is a success with no bytes, although mmap itself rejects a length of zero.
    const auto none = reader.map(empty, 10);
    ASSERT_NE(none.file, nullptr) << none.error;
    EXPECT_TRUE(none.file->bytes().empty());
}

TEST(PosixFileReader, RefusesToMapWhatIsNoRegularFileOrTooLarge) {
    ScratchDirectory scratch("hovrin-map");
    const fs::path target = scratch.write("target.zip", "PK");
    // The target is a small regular file, so a refusal can only be due to the link.
    fs::create_symlink(target, scratch.path() / "link.zip");
    fs::create_directory(scratch.path() / "folder.zip");
    // Sparse: one byte over the bound costs no disk.
    const fs::path large = scratch.path() / "large.zip";
    std::ofstream(large) << "PK";
    fs::resize_file(large, 4097);
    struct Case {
        const char* name;
        fs::path path;
        bool tooLarge;
    };
    const Case cases[] = {
        {"a symbolic link to a file", scratch.path() / "link.zip", false},
        {"a missing file", scratch.path() / "missing.zip", false},
        {"a folder", scratch.path() / "folder.zip", true},
        {"one byte over the bound", large, true},
    };
    const PosixFileReader reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mapped = reader.map(c.path, 4096);
        EXPECT_EQ(mapped.file, nullptr);
        EXPECT_EQ(mapped.tooLarge, c.tooLarge);
        // A refusal has one reason: tooLarge comes with an empty error, the others with a text.
        EXPECT_EQ(mapped.error.empty(), c.tooLarge) << mapped.error;
    }
    EXPECT_NE(reader.map(large, 4097).file, nullptr) << "the bound itself is allowed";
}

} // namespace
} // namespace hovrin::test
