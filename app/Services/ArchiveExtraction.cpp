/*
 * Unpacks a zip archive held in memory into a destination folder with libarchive and returns an
 * empty string on success or a message naming what went wrong. Entries stream one at a time from a
 * reader to a disk writer: the name, the type and the running limits are checked, the mode and
 * path are rewritten, then the data is copied block by block. The first problem ends the run, and
 * entries written before it stay on disk, so a caller that gets a message may find a partly filled
 * folder.
 */
#include "app/Services/ArchiveExtraction.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <memory>
#include <string_view>

namespace hovrin {

namespace {

struct ReaderDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};

// A relative name of plain components: not empty, not absolute, no "." or ".." part, no
// backslash (which some unpackers read as a separator) and no control character.
bool isSafeName(std::string_view name) {
    // One trailing slash is dropped, so "a/" is checked as "a", while "a//" still leaves an empty
    // last part and is refused.
    if (name.ends_with('/')) {
        name.remove_suffix(1); // a folder entry
    }
    if (name.empty() || name.front() == '/') {
        return false;
    }
    for (char c : name) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // names would count as control characters.
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    std::size_t begin = 0;
    // The bound includes size() so that an empty part after a final slash is still seen. "a/b"
    // gives "a" at 0 and "b" at 2, then begin is 4 and the loop ends.
    while (begin <= name.size()) {
        const std::size_t end = std::min(name.find('/', begin), name.size());
        const std::string_view part = name.substr(begin, end - begin);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        begin = end + 1;
    }
    return true;
}

// Copies libarchive's text, which belongs to the handle, so the result outlives the reader and
// writer; with no text set, `what` stands alone.
std::string errorOf(archive* a, std::string_view what) {
    const char* message = archive_error_string(a);
    return std::string(what) + (message ? std::string(": ") + message : std::string());
}

} // namespace

std::string ArchiveExtraction::unpack(std::span<const std::byte> bytes,
                                      const std::filesystem::path& destination) {
    std::unique_ptr<archive, ReaderDeleter> reader(archive_read_new());
    std::unique_ptr<archive, WriterDeleter> writer(archive_write_disk_new());
    if (!reader || !writer) {
        return "out of memory";
    }
    archive_read_support_format_zip(reader.get());
    archive_read_support_filter_none(reader.get());
    // No owner, no stored permission bits beyond the mode check below, no times we did not
    // set, no ACLs or extended attributes; never through a symbolic link, never "..".
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                     ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                     ARCHIVE_EXTRACT_NO_OVERWRITE);
    if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
        return errorOf(reader.get(), "not a zip archive");
    }
    std::size_t entries = 0;
    std::int64_t unpacked = 0;
    archive_entry* entry = nullptr;
    while (true) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) {
            break;
        }
        if (status != ARCHIVE_OK) {
            return errorOf(reader.get(), "damaged archive");
        }
        // Folders count too, and exactly maxEntries entries are accepted.
        if (++entries > maxEntries) {
            return "too many entries";
        }
        const char* rawName = archive_entry_pathname(entry);
        // A missing name becomes empty, which isSafeName refuses.
        const std::string name = rawName ? rawName : "";
        if (!isSafeName(name)) {
            return "entry " + name + " would land outside the folder";
        }
        const auto type = archive_entry_filetype(entry);
        if ((type != AE_IFREG && type != AE_IFDIR) || archive_entry_hardlink(entry) ||
            archive_entry_symlink(entry)) {
            return "entry " + name + " is neither a file nor a folder";
        }
        // Plain modes only: no set-id or sticky bit, nobody but the owner writes, executable
        // where the archive says so; the owner is always the user unpacking.
        const decltype(type) executable = (archive_entry_perm(entry) & 0111) ? 0111 : 0;
        // One execute bit is enough for all three: a file stored as 0700 becomes 0755, one stored
        // as 0600 becomes 0644.
        archive_entry_set_perm(entry, type == AE_IFDIR ? 0755 : (0644 | executable));
        archive_entry_set_pathname(entry, (destination / name).c_str());
        if (archive_write_header(writer.get(), entry) != ARCHIVE_OK) {
            return errorOf(writer.get(), "cannot write " + name);
        }
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        while (true) {
            const int read = archive_read_data_block(reader.get(), &block, &size, &offset);
            if (read == ARCHIVE_EOF) {
                break;
            }
            if (read != ARCHIVE_OK) {
                return errorOf(reader.get(), "damaged entry " + name);
            }
            // Adds up the bytes really produced across all entries, not the sizes the archive
            // declares, and the block that passes the limit is not written.
            unpacked += static_cast<std::int64_t>(size);
            if (unpacked > maxUnpackedBytes) {
                return "the archive unpacks too large";
            }
            if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK) {
                return errorOf(writer.get(), "cannot write " + name);
            }
        }
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK) {
            return errorOf(writer.get(), "cannot finish " + name);
        }
    }
    // Closed explicitly because the deleter ignores the result, and a late write error would go
    // unreported.
    if (archive_write_close(writer.get()) != ARCHIVE_OK) {
        return errorOf(writer.get(), "cannot finish unpacking");
    }
    return {};
}

} // namespace hovrin
