// Looks inside the built sphere.exe, as Windows' loader and shell will:
// its headers, and the resources it carries.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Binary mode keeps CR LF pairs as they stand, which offsets and byte comparisons depend on. A
// file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Copies the bytes out, since a value at an arbitrary offset need not be aligned for T. Nothing
// here checks the range: the caller must know that offset + sizeof(T) lies within bytes.
template <typename T>
T At(const std::string& bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// The test is built for the same machine as the program it looks at.
constexpr bool k64Bit = sizeof(void*) == 8;

TEST(SphereExe, IsAGuiProgramForItsMachineWithAslrAndNx) {
  const std::string exe = ReadFile(SPHERE_EXE);
  // Stops on an empty or cut file before the fixed offset 0x3C is read.
  ASSERT_GT(exe.size(), 0x200u);
  ASSERT_EQ(exe.substr(0, 2), "MZ");
  // The DOS header holds at 0x3C the file offset of the PE signature, and the later header offsets
  // count from there.
  const auto pe = At<std::uint32_t>(exe, 0x3C);
  // The length is given because the signature ends in two NULs, at which a plain literal would
  // stop.
  ASSERT_EQ(exe.substr(pe, 4), std::string("PE\0\0", 4));
  EXPECT_EQ(At<std::uint16_t>(exe, pe + 4),
            k64Bit ? IMAGE_FILE_MACHINE_AMD64 : IMAGE_FILE_MACHINE_I386);
  // The signature's 4 bytes and the file header's 20 come before the optional header.
  const std::size_t optional = pe + 24;
  // PE32+ for 64 bits; the subsystem and the DLL characteristics sit at
  // the same offsets in both.
  EXPECT_EQ(
      At<std::uint16_t>(exe, optional),
      k64Bit ? IMAGE_NT_OPTIONAL_HDR64_MAGIC : IMAGE_NT_OPTIONAL_HDR32_MAGIC);
  EXPECT_EQ(At<std::uint16_t>(exe, optional + 68), IMAGE_SUBSYSTEM_WINDOWS_GUI);
  const auto characteristics = At<std::uint16_t>(exe, optional + 70);
  EXPECT_TRUE(characteristics & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE);
  EXPECT_TRUE(characteristics & IMAGE_DLLCHARACTERISTICS_NX_COMPAT);
  EXPECT_TRUE(characteristics & IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE);
  // A 64-bit program is placed anywhere in its address space.
  EXPECT_EQ((characteristics & IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA) != 0,
            k64Bit);
}

TEST(SphereExe, StatesItsRealMinimumWindowsAndNoLinkTime) {
  const std::string exe = ReadFile(SPHERE_EXE);
  ASSERT_GT(exe.size(), 0x200u);
  const auto pe = At<std::uint32_t>(exe, 0x3C);
  const std::size_t optional = pe + 24;
  // Vista, 6.0: what its imports need (GetTickCount64), and below 7.
  EXPECT_EQ(At<std::uint16_t>(exe, optional + 40), 6);  // operating system
  EXPECT_EQ(At<std::uint16_t>(exe, optional + 42), 0);
  EXPECT_EQ(At<std::uint16_t>(exe, optional + 48), 6);  // subsystem
  EXPECT_EQ(At<std::uint16_t>(exe, optional + 50), 0);
  // The time stamp follows the signature (4 bytes), the machine (2) and the section count (2),
  // hence 8.
  EXPECT_EQ(At<std::uint32_t>(exe, pe + 8), 0u) << "a link timestamp";
}

class SphereExeResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // Mapped as data, the program's code does not run and its imports are not loaded, while
    // resources can still be found. A failed assertion here keeps the test's body from running.
    module_ = LoadLibraryExA(
        SPHERE_EXE, nullptr,
        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << "cannot open " << SPHERE_EXE;
  }
  void TearDown() override { FreeLibrary(module_); }

  // Gives an empty view when there is no such resource. The view points into the mapped module, so
  // it must not be used after TearDown frees that.
  std::string_view Resource(LPCSTR type, LPCSTR name) const {
    HRSRC found = FindResourceA(module_, name, type);
    if (!found) return {};
    const void* data = LockResource(LoadResource(module_, found));
    return {static_cast<const char*>(data), SizeofResource(module_, found)};
  }

  HMODULE module_ = nullptr;
};

TEST_F(SphereExeResources, HoldTheLayoutAsItsFileStands) {
  EXPECT_EQ(Resource(RT_RCDATA, "TFORM1"), ReadFile(SPHERE_LAYOUT));
}

#pragma pack(push, 2)
// Packed to 2, an entry takes 14 bytes, as in the resource. With default alignment it would be
// padded to 16, and the second entry would be read at 22 instead of 20.
struct GroupIconEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bits;
  DWORD size;
  WORD id;
};
#pragma pack(pop)

TEST_F(SphereExeResources, HoldMainIconWithItsSixImages) {
  const std::string_view group = Resource(RT_GROUP_ICON, "MAINICON");
  ASSERT_GE(group.size(), 6u);
  // Three WORDs open the group, the last of them the count, so the entries start at 6; six of them
  // make 6 + 6 * 14 = 90 bytes.
  const auto count = At<WORD>(std::string(group), 4);
  ASSERT_EQ(count, 6);
  ASSERT_EQ(group.size(), 6 + count * sizeof(GroupIconEntry));
  const int sizes[] = {256, 128, 64, 48, 32, 16};
  for (int i = 0; i < count; ++i) {
    const auto entry =
        At<GroupIconEntry>(std::string(group), 6 + i * sizeof(GroupIconEntry));
    // A width is one byte, so 256 is stored as 0.
    EXPECT_EQ(entry.width == 0 ? 256 : entry.width, sizes[i]);
    EXPECT_EQ(entry.bits, 32) << sizes[i];
    // The group only describes its images; each one is a resource of its own, found by the entry's
    // id.
    const std::string_view image =
        Resource(RT_ICON, MAKEINTRESOURCEA(entry.id));
    ASSERT_EQ(image.size(), entry.size) << sizes[i];
    // Only the 256 pixel image may start with the PNG signature; the five smaller ones must not.
    const bool png = image.substr(0, 8) == "\x89PNG\r\n\x1a\n";
    EXPECT_EQ(png, sizes[i] == 256) << sizes[i];
  }
}

TEST_F(SphereExeResources, HoldTheManifest) {
  const std::string_view manifest = Resource(RT_MANIFEST, MAKEINTRESOURCEA(1));
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\""),
            std::string_view::npos);
  EXPECT_NE(manifest.find("version=\"6.0.0.0\""), std::string_view::npos);
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string_view::npos);
  EXPECT_NE(manifest.find("uiAccess=\"false\""), std::string_view::npos);
  // The program's own identity names its machine.
  EXPECT_NE(manifest.find(k64Bit ? "processorArchitecture=\"amd64\""
                                 : "processorArchitecture=\"x86\""),
            std::string_view::npos);
  // Windows scales it, as a program that knows nothing of DPI.
  EXPECT_EQ(manifest.find("dpiAware"), std::string_view::npos);
  // The Windows it is made for, which it is tested on: Windows 7, as Wine
  // presents itself.
  std::vector<std::string_view> windows;
  const std::string_view supported = "<supportedOS Id=\"";
  for (std::size_t at = manifest.find(supported); at != std::string_view::npos;
       at = manifest.find(supported, at + 1)) {
    const std::size_t id = at + supported.size();
    windows.push_back(manifest.substr(id, manifest.find('"', id) - id));
  }
  EXPECT_EQ(windows, std::vector<std::string_view>{
                         "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"});
}

}  // namespace
