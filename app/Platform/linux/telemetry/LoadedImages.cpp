/*
 * Walks the dynamic linker's list of loaded objects and turns each into an address range, a build
 * id and a path. dl_iterate_phdr calls addImage once per object, and the vector to fill travels
 * through its untyped data pointer. The linker's load and unload counters are read separately, so
 * a caller can tell whether a new walk is worth making.
 */
#include "app/Platform/linux/telemetry/LoadedImages.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <elf.h>
#include <filesystem>
#include <limits>
#include <link.h>
#include <system_error>

namespace hovrin {

namespace {

// High half of each byte first, so 0x3f gives "3f".
std::string hexBytes(const unsigned char* bytes, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0xf];
    }
    return out;
}

// The NT_GNU_BUILD_ID note in one PT_NOTE segment, if it has one.
std::string buildIdIn(const unsigned char* notes, std::size_t size) {
    std::size_t at = 0;
    // Name and descriptor are padded to four bytes: 5 becomes 8, 20 stays 20. With a 12-byte
    // header, a 4-byte name and a 20-byte descriptor, the descriptor starts at 16 and the next
    // note at 36.
    const auto aligned = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
    while (at + sizeof(ElfW(Nhdr)) <= size) {
        ElfW(Nhdr) header;
        std::memcpy(&header, notes + at, sizeof header);
        const std::size_t name = at + sizeof header;
        const std::size_t desc = name + aligned(header.n_namesz);
        if (desc + header.n_descsz > size)
            break;
        // The name size of 4 counts the terminating null, which the comparison covers as well.
        if (header.n_type == NT_GNU_BUILD_ID && header.n_namesz == 4 &&
            std::memcmp(notes + name, "GNU", 4) == 0)
            return hexBytes(notes + desc, header.n_descsz);
        at = desc + aligned(header.n_descsz);
    }
    return {};
}

int addImage(dl_phdr_info* info, std::size_t, void* data) {
    auto& images = *static_cast<std::vector<CrashImage>*>(data);
    // Starting values that leave high below low, so an object without a loadable segment is
    // skipped further down.
    ElfW(Addr) low = std::numeric_limits<ElfW(Addr)>::max();
    ElfW(Addr) high = 0;
    std::string buildId;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_LOAD) {
            // The extent spans gaps between segments: 0x1000 bytes at 0 and 0x800 bytes at 0x3000
            // give low 0 and high 0x3800.
            low = std::min(low, segment.p_vaddr);
            high = std::max(high, segment.p_vaddr + segment.p_memsz);
        } else if (segment.p_type == PT_NOTE && buildId.empty()) {
            buildId =
                buildIdIn(reinterpret_cast<const unsigned char*>(info->dlpi_addr + segment.p_vaddr),
                          segment.p_memsz);
        }
    }
    if (high <= low)
        return 0;
    std::string path = info->dlpi_name ? info->dlpi_name : "";
    // The main program comes first and without a name, so its path is taken from /proc. An unnamed
    // object after the first recorded image is dropped.
    if (path.empty() && images.empty()) {
        std::error_code error;
        path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    }
    if (path.empty())
        return 0;
    images.push_back({info->dlpi_addr + low, high - low, std::move(buildId), std::move(path)});
    // Zero asks for the next object; any other value would end the walk.
    return 0;
}

} // namespace

std::uint64_t imageGeneration() {
    std::uint64_t generation = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t size, void* data) {
            // The size tells whether the C library's structure has these counters; if not, the
            // generation stays 0. Loads fill the low half and unloads the high half, so 40 loads
            // and 2 unloads give 2 * 2^32 + 40. As both only count up, a load followed by an
            // unload still changes the value.
            if (size >= offsetof(dl_phdr_info, dlpi_subs) + sizeof(info->dlpi_subs))
                *static_cast<std::uint64_t*>(data) = info->dlpi_adds + (info->dlpi_subs << 32);
            return 1; // the counters are the same in every entry
        },
        &generation);
    return generation;
}

std::vector<CrashImage> loadedImages() {
    std::vector<CrashImage> images;
    dl_iterate_phdr(addImage, &images);
    return images;
}

} // namespace hovrin
