/*
 * Packs a folder tree into one zip archive through libarchive. The walk first gathers the paths
 * into an ordered set, so the entry order does not depend on how the file system lists them. The
 * folder itself and then each gathered path go through one local function, which writes an entry's
 * header and, for a file, its bytes. Errors travel as text, and the first one ends the work.
 */
#include "ReleaseZip.h"

#include <archive.h>
#include <archive_entry.h>
#include <fstream>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace hovrin {

namespace fs = std::filesystem;

namespace {

struct WriterDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryDeleter {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};

// libarchive may have no message for the handle; the text is then just `what`, without a trailing
// colon.
std::string failure(archive* a, const std::string& what) {
    const char* message = archive_error_string(a);
    return what + (message ? std::string(": ") + message : std::string());
}

} // namespace

std::string writeReleaseZip(const fs::path& folder, const fs::path& zip) {
    std::set<fs::path> paths;
    std::error_code code;
    // The error_code overloads do not throw: a failed open or step sets `code` and ends the loop,
    // and the check after it tells a failure from a finished walk.
    for (auto it = fs::recursive_directory_iterator(folder, code);
         !code && it != fs::recursive_directory_iterator(); it.increment(code)) {
        paths.insert(it->path());
    }
    if (code) {
        return folder.string() + ": " + code.message();
    }
    std::unique_ptr<archive, WriterDeleter> writer(archive_write_new());
    archive_write_set_format_zip(writer.get());
    if (archive_write_open_filename(writer.get(), zip.c_str()) != ARCHIVE_OK) {
        return failure(writer.get(), "cannot create " + zip.string());
    }
    const fs::path base = folder.filename();
    auto add = [&](const fs::path& path, const fs::path& name) -> std::string {
        struct stat info {};
        // lstat does not follow links, so a symbolic link shows as itself and is refused by the
        // type check below.
        if (::lstat(path.c_str(), &info) != 0) {
            return "cannot read " + path.string();
        }
        if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
            return path.string() + " is neither a file nor a folder";
        }
        std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
        // A trailing slash marks a folder in a zip, so "App/lib" is stored as "App/lib/".
        archive_entry_set_pathname(
            entry.get(), (name.generic_string() + (S_ISDIR(info.st_mode) ? "/" : "")).c_str());
        archive_entry_set_filetype(entry.get(), S_ISDIR(info.st_mode) ? AE_IFDIR : AE_IFREG);
        // Group and other write bits are dropped, along with any setuid, setgid or sticky bit:
        // 0664 becomes 0644 and 0775 becomes 0755.
        archive_entry_set_perm(entry.get(), info.st_mode & 0755);
        archive_entry_set_mtime(entry.get(), info.st_mtime, 0);
        archive_entry_set_size(entry.get(), S_ISREG(info.st_mode) ? info.st_size : 0);
        if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK) {
            return failure(writer.get(), "cannot add " + name.string());
        }
        if (S_ISREG(info.st_mode)) {
            std::ifstream in(path, std::ios::binary);
            std::vector<char> buffer(64 * 1024);
            // The last read usually comes up short and fails the stream, but gcount still gives
            // its bytes, so they are written before the loop ends. A file of 150000 bytes goes out
            // as 65536, 65536 and 18928.
            while (in) {
                in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                const auto got = in.gcount();
                if (got > 0 && archive_write_data(writer.get(), buffer.data(),
                                                  static_cast<size_t>(got)) != got) {
                    return failure(writer.get(), "cannot add " + name.string());
                }
            }
        }
        return {};
    };
    if (auto error = add(folder, base); !error.empty()) {
        return error;
    }
    for (const fs::path& path : paths) {
        if (auto error = add(path, base / path.lexically_relative(folder)); !error.empty()) {
            return error;
        }
    }
    // Closing writes the zip's central directory. It is done here rather than left to the deleter,
    // which ignores the result, so that a failure at the end is reported.
    if (archive_write_close(writer.get()) != ARCHIVE_OK) {
        return failure(writer.get(), "cannot finish " + zip.string());
    }
    return {};
}

} // namespace hovrin
