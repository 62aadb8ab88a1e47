/*
 * Checks the hardware model, processor kind and OS version that LinuxSystemInfo reports, using
 * file trees laid out like a Linux root. Whole trees come from the fixtures directory, while
 * single-field cases are written into a temporary root made for each test. In both, the kernel's
 * machine and release are passed in, so the expected texts don't depend on the computer running
 * the tests. The last test reads the real system and so checks only what must hold on any Linux
 * machine.
 */
#include "app/Platform/linux/system/LinuxSystemInfo.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace hovrin {
namespace {

namespace fs = std::filesystem;

const fs::path fixtures = HOVRIN_SYSTEM_FIXTURES;

// One row: a directory below `fixtures`, the kernel identity given by hand (architecture, then
// release), and the three texts expected from them.
struct Machine {
    const char* root;
    LinuxSystemInfo::Kernel kernel;
    const char* hardwareModel;
    const char* processorKind;
    const char* osVersion;
};

// Whole files as real machines have them.
TEST(LinuxSystemInfo, DescribesRealMachinesFromTheirFiles) {
    // The no-such-machine rows show what is left without files: an empty kernel gives "unknown"
    // three times, while riscv64 with 6.6.0 still gives the architecture and "Linux 6.6.0".
    const std::vector<Machine> machines{
        {"thinkpad",
         {"x86_64", "6.1.0-18-amd64"},
         "LENOVO ThinkPad X1 Carbon Gen 9",
         "11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz (x86_64)",
         "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64"},
        // No DMI, no "model name", os-release only in /usr/lib.
        {"raspberry-pi",
         {"aarch64", "6.1.0-rpi7-rpi-v8"},
         "Raspberry Pi 4 Model B Rev 1.4",
         "aarch64",
         "Raspbian GNU/Linux 12 (bookworm), Linux 6.1.0-rpi7-rpi-v8"},
        // A board whose firmware strings were never filled in.
        {"self-built",
         {"x86_64", "6.5.6-300.fc39.x86_64"},
         "unknown",
         "AMD Ryzen 7 5800X 8-Core Processor (x86_64)",
         "Fedora Linux 39 (Workstation Edition), Linux 6.5.6-300.fc39.x86_64"},
        {"no-such-machine", {"", ""}, "unknown", "unknown", "unknown"},
        {"no-such-machine", {"riscv64", "6.6.0"}, "unknown", "riscv64", "Linux 6.6.0"},
    };
    for (const Machine& machine : machines) {
        SCOPED_TRACE(machine.root);
        const LinuxSystemInfo info(fixtures / machine.root, machine.kernel);
        EXPECT_EQ(info.hardwareModel(), machine.hardwareModel);
        EXPECT_EQ(info.processorKind(), machine.processorKind);
        EXPECT_EQ(info.osVersion(), machine.osVersion);
    }
}

// Small made-up roots for one field each.
class SystemInfoFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "hovrin-sysinfo-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer, and
        // m_root can be set only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override {
        // The error_code overload doesn't throw, so a failed cleanup doesn't fail the test.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    // Creates missing parent directories and replaces earlier content, which lets the loops below
    // reuse one path for case after case.
    void write(const std::string& relative, const std::string& text) {
        const fs::path path = m_root / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Built anew on each call, so a result can't be left over from files that write() has since
    // replaced.
    LinuxSystemInfo info() const { return LinuxSystemInfo(m_root, {"x86_64", "6.1.0"}); }

    fs::path m_root;
};

// The vendor is left out when the product already starts with it: "HP" and "HP EliteBook 840 G8
// Notebook PC" give the product alone. Placeholder texts are dropped from either side, and runs of
// control characters and blanks become one space, with the ends trimmed.
TEST_F(SystemInfoFiles, HardwareModelJoinsVendorAndProductOnce) {
    const std::string dmi = "sys/devices/virtual/dmi/id/";
    const std::vector<std::vector<std::string>> cases{
        // vendor, product, expected
        {"Dell Inc.\n", "XPS 13 9310\n", "Dell Inc. XPS 13 9310"},
        {"HP\n", "HP EliteBook 840 G8 Notebook PC\n", "HP EliteBook 840 G8 Notebook PC"},
        {"QEMU\n", "Standard PC (Q35 + ICH9, 2009)\n", "QEMU Standard PC (Q35 + ICH9, 2009)"},
        {"To Be Filled By O.E.M.\n", "B450M Pro4\n", "B450M Pro4"},
        {"Dell Inc.\n", "Default string\n", "Dell Inc."},
        {"Odd\x01 \t vendor\n", "  Model\r\nX  \n", "Odd vendor Model X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[2]);
        write(dmi + "sys_vendor", c[0]);
        write(dmi + "product_name", c[1]);
        EXPECT_EQ(info().hardwareModel(), c[2]);
    }
    // A firmware string gone wild stays one short line.
    write(dmi + "sys_vendor", "");
    // With the vendor empty, the length comes from the product alone. The bounds leave the exact
    // cap open between 64 and 200.
    write(dmi + "product_name", std::string(10000, 'x'));
    const std::string capped = info().hardwareModel();
    EXPECT_GE(capped.size(), 64u);
    EXPECT_LE(capped.size(), 200u);
}

// Beyond quoting and escapes, the cases fix which line counts: the last PRETTY_NAME wins, an empty
// one falls back to NAME plus VERSION, and a longer key that merely begins with PRETTY_NAME
// doesn't match.
TEST_F(SystemInfoFiles, OsReleaseIsReadLikeTheShellWouldRead) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"PRETTY_NAME=\"Quoted \\\"Name\\\" \\$5 \\\\ ok\"\n", "Quoted \"Name\" $5 \\ ok"},
        {"PRETTY_NAME='Single $quoted'\n", "Single $quoted"},
        {"PRETTY_NAME=Bare\n", "Bare"},
        {"# PRETTY_NAME=\"Comment\"\nPRETTY_NAME=\"Real\"\n", "Real"},
        {"PRETTY_NAME=\"First\"\nPRETTY_NAME=\"Last\"\n", "Last"},
        {"NAME=\"Gentoo\"\nVERSION=\"2.14\"\n", "Gentoo 2.14"},
        {"NAME=\"Arch Linux\"\nPRETTY_NAME=\"\"\n", "Arch Linux"},
        {"PRETTY_NAME_EXTRA=\"Not it\"\nID=x\n", ""},
    };
    for (const auto& [text, name] : cases) {
        SCOPED_TRACE(text);
        write("etc/os-release", text);
        // An empty expected name stands for no usable distribution name, which leaves the kernel
        // part without a leading comma.
        EXPECT_EQ(info().osVersion(), name.empty() ? "Linux 6.1.0" : name + ", Linux 6.1.0");
    }
    // /etc wins over the vendor's copy in /usr/lib.
    write("usr/lib/os-release", "PRETTY_NAME=\"Vendor\"\n");
    write("etc/os-release", "PRETTY_NAME=\"Local\"\n");
    EXPECT_EQ(info().osVersion(), "Local, Linux 6.1.0");
}

TEST_F(SystemInfoFiles, OnlyTheStartOfAHugeCpuinfoIsReadAndAPipeDoesNotBlock) {
    // Thousands of cores: the first block names the processor.
    std::string cpuinfo = "processor\t: 0\nmodel name\t: Big Iron CPU\n\n";
    // The filler blocks have no "model name", so the only one stands at the very start of more
    // than 4 MiB.
    while (cpuinfo.size() < 4 * 1024 * 1024) {
        cpuinfo += "processor\t: n\nflags\t\t: " + std::string(200, 'f') + "\n\n";
    }
    write("proc/cpuinfo", cpuinfo);
    EXPECT_EQ(info().processorKind(), "Big Iron CPU (x86_64)");

    // Something not a file in a file's place gives the fallback instead of a hang.
    fs::remove(m_root / "proc/cpuinfo");
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here.
    // The regular file has to go first because mkfifo fails on an existing path.
    ASSERT_EQ(::mkfifo((m_root / "proc/cpuinfo").c_str(), 0600), 0);
    fs::create_directories(m_root / "etc/os-release");
    EXPECT_EQ(info().processorKind(), "x86_64");
    EXPECT_EQ(info().osVersion(), "Linux 6.1.0");
}

TEST(LinuxSystemInfo, TheRunningSystemIsDescribedWithoutGaps) {
    const LinuxSystemInfo info;
    const std::string summary = info.summary();
    EXPECT_FALSE(info.hardwareModel().empty());
    EXPECT_NE(info.osVersion().find("Linux "), std::string::npos) << summary;
    // Holds for both forms seen above, the architecture in brackets after a model name or standing
    // alone.
    EXPECT_NE(info.processorKind().find(LinuxSystemInfo::runningKernel().machine),
              std::string::npos)
        << summary;
}

} // namespace
} // namespace hovrin
