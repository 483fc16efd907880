// The engine's image files: .jbm, .clr and .bmp_swap layouts, BMP conversion, the cache file, JPEG.
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "bitmap_fixture.h"
#include "foundation/files.h"
#include "foundation/memory.h"
#include "render/images/jbm.h"
#include "render/images/jbm_files.h"
#include "render/images/jpeg_convert.h"
#include "render/images/winbmp.h"
#include "world/colour.h"
#include "world/engine_state.h"

namespace fs = std::filesystem;

namespace {

// Three distinct colours shared by small_bmp, the expected palette and later tests; the .clr bytes
// are spelled out from their b, g and r fields.
const rgb8 A = exact(200, 40, 16), B = exact(8, 252, 96), C = exact(64, 64, 248);

// 3 x 2: top row A A B, bottom row C A B.
bytes small_bmp() { return make_bmp(3, 2, 24, 40, {A, A, B, C, A, B}); }

// Header: 16-bit 7 at offset 0, 16-bit width 3 at offset 2, 32-bit height 2 at offset 4. Six pixel
// indices follow, top row first: 0 0 1 / 2 0 1. Indices 0, 1 and 2 name A, B and C in the order
// they first appear when reading the top row first.
bytes expected_jbm() { return {7, 0, 3, 0, 2, 0, 0, 0, 0, 0, 1, 2, 0, 1}; }

// A 16-bit colour count of 3, then one entry per index in b, g, r order. Index k's blue byte is at
// 2 + 3k.
bytes expected_clr() { return {3, 0, A.b, A.g, A.r, B.b, B.g, B.r, C.b, C.g, C.r}; }

// Turns Unix seconds into a file_clock time through from_sys. Tests then pass the same number to
// the loaders as the stamp they expect the source to carry.
void set_mtime(const std::string& path, long long seconds) {
    const auto when = std::chrono::file_clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{seconds}});
    fs::last_write_time(path, when);
}

// Pairs jbm_info_init with jbm_info_free, so every image or palette a loader attaches is released
// even when an ASSERT leaves the test early.
struct loaded {
    jbm_info info;
    loaded() { jbm_info_init(&info); }
    ~loaded() { jbm_info_free(&info); }
};

}  // namespace

// bmp2jbmx is asked only for pic.jbm, yet it also writes pic.clr under the same stem; both files
// must match the hand-built bytes exactly.
TEST_F(BitmapTest, JbmAndClrOfASmallPictureAreExact) {
    write_file("pic.bmp", small_bmp());
    ASSERT_EQ(bmp2jbmx("pic.bmp", "pic.jbm", nullptr), 0);
    EXPECT_EQ(read_file_bytes("pic.jbm"), expected_jbm());
    EXPECT_EQ(read_file_bytes("pic.clr"), expected_clr());
}

// Reading with a stamp writes pic.bmp_swap. It holds a 12-byte head (1, the stamp, 32), a record
// at offset 12 of offsets and sizes, and the upper-cased name at 264. The .jbm image follows at
// 268, then 32 tables of three 16-bit pixels at 282, then the palette at 474. Size: 264 + 4 name
// bytes + 14 image bytes + 192 table bytes + 9 palette bytes = 483, where 67 * 3 groups the last
// 201.
TEST_F(BitmapTest, SwapFileOfASmallPictureFollowsTheLayout) {
    write_file("pic.bmp", small_bmp());
    set_mtime("pic.bmp", 1700000000);
    loaded l;
    ASSERT_EQ(read_jbm256(&l.info, "pic.bmp", -1, jbm_source_bmp, 1700000000), 0);
    const bytes s = read_file_bytes("pic.bmp_swap");
    ASSERT_EQ(s.size(), 264u + 4 + 14 + 67 * 3);
    EXPECT_EQ(get32(s, 0), 1u);
    EXPECT_EQ(get32(s, 4), 1700000000u);
    EXPECT_EQ(get32(s, 8), 32u);
    const size_t r = 12;
    EXPECT_EQ(get32(s, r + 0), 264u);
    EXPECT_EQ(get32(s, r + 4), 268u);
    EXPECT_EQ(get32(s, r + 8), 14u);
    EXPECT_EQ(get16(s, r + 12), 7u);
    EXPECT_EQ(get16(s, r + 14), 3u);
    EXPECT_EQ(get16(s, r + 16), 2u);
    EXPECT_EQ(get32(s, r + 24), 0xFFFFFFFFu);
    EXPECT_EQ(get32(s, r + 28), 1u);
    EXPECT_EQ(get32(s, r + 32), 0xFFFFFFFFu);
    EXPECT_EQ(get32(s, r + 36), 1u);
    EXPECT_EQ(get32(s, r + 40), 3u);
    // Each table holds 3 colours of 2 bytes, so 6 bytes. Table i starts at 282 + 6i, and table 31
    // ends at 282 + 192 = 474, the palette offset checked at r + 184.
    for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(get32(s, r + 44 + 4 * i), 282u + 6 * i);
    // The word just after the 32-entry offset table holds 8, the level that the loop below checks
    // against the exact colours.
    EXPECT_EQ(get32(s, r + 172), 8u);
    EXPECT_EQ(get32(s, r + 184), 474u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&s[264])), "PIC");
    EXPECT_EQ(bytes(s.begin() + 268, s.begin() + 282), expected_jbm());
    const rgb8 colours[3] = {A, B, C};
    for (int k = 0; k < 3; ++k) {
        // Level 8 is the colour itself.
        EXPECT_EQ(get16(s, 282 + 2 * (8 * 3 + k)), rgb_to_pixel(colours[k].r, colours[k].g, colours[k].b));
        // The swap file's palette is stored r, g, b, unlike the .clr file, which stores b, g, r.
        EXPECT_EQ(s[474 + 3 * k], colours[k].r);
        EXPECT_EQ(s[475 + 3 * k], colours[k].g);
        EXPECT_EQ(s[476 + 3 * k], colours[k].b);
    }
    EXPECT_EQ(std::string(l.info.name), "PIC");
}

// One conversion case: pixel width, bits per pixel (8 or 24), and the size of the BMP info header
// (40 or 124).
struct bmp_case {
    int width;
    int bits;
    int info_size;
};

class BmpConversion : public BitmapTest, public ::testing::WithParamInterface<bmp_case> {};

// Each pixel gets exact(40x, 60y, 8(x + y)). Red fixes x and green fixes y, so every position has
// a colour of its own. Each .jbm index is then looked up in .clr and must give back that
// position's colour.
TEST_P(BmpConversion, EveryPixelKeepsItsColour) {
    const bmp_case c = GetParam();
    const int height = 3;
    std::vector<rgb8> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < c.width; ++x) pixels.push_back(exact(40 * x, 60 * y, 8 * (x + y)));
    write_file("p.bmp", make_bmp(c.width, height, c.bits, c.info_size, pixels));
    ASSERT_EQ(bmp2jbmx("p.bmp", "p.jbm", nullptr), 0);
    const bytes jbm = read_file_bytes("p.jbm"), clr = read_file_bytes("p.clr");
    // The .jbm rows carry no padding: an 8-byte header plus one byte per pixel. Width 5 gives 8 +
    // 15 = 23 bytes.
    ASSERT_EQ(jbm.size(), 8u + c.width * height);
    EXPECT_EQ(get16(jbm, 2), static_cast<uint32_t>(c.width));
    EXPECT_EQ(get32(jbm, 4), static_cast<uint32_t>(height));
    for (size_t k = 0; k < pixels.size(); ++k) {
        // Index i's entry starts after the 2-byte count: index 2 gives e = 8, with blue at 8,
        // green at 9 and red at 10.
        const size_t e = 2 + 3 * jbm[8 + k];
        ASSERT_LT(e + 2, clr.size());
        EXPECT_EQ(clr[e + 2], pixels[k].r) << k;
        EXPECT_EQ(clr[e + 1], pixels[k].g) << k;
        EXPECT_EQ(clr[e], pixels[k].b) << k;
    }
}

// Widths 1 to 5 give every amount of BMP row padding at both depths. At 8 bits, rows of 1, 2, 3, 4
// and 5 bytes need 3, 2, 1, 0 and 3 pad bytes. At 24 bits, rows of 3, 6, 9, 12 and 15 bytes need
// 1, 2, 3, 0 and 1. Both header sizes are mixed in.
INSTANTIATE_TEST_SUITE_P(Widths, BmpConversion,
                         ::testing::Values(bmp_case{1, 8, 40}, bmp_case{2, 8, 40}, bmp_case{3, 8, 124},
                                           bmp_case{4, 8, 124}, bmp_case{5, 8, 40}, bmp_case{1, 24, 124},
                                           bmp_case{2, 24, 40}, bmp_case{3, 24, 40}, bmp_case{4, 24, 124},
                                           bmp_case{5, 24, 124}));

// jbm2bmp writes an 8-bit file whose pixels start at 1078 = 14 + 40 + 256 * 4, so it carries a
// full 256-entry palette. Each 3-byte row is padded to 4, and two rows add 8 bytes. Converting it
// back must reproduce both input files byte for byte.
TEST_F(BitmapTest, JbmToBmpAndBackGivesTheSameFiles) {
    const bytes jbm = expected_jbm(), clr = expected_clr();
    ASSERT_EQ(jbm2bmp(jbm.data(), clr.data(), "back.bmp"), 0);
    const bytes bmp = read_file_bytes("back.bmp");
    EXPECT_EQ(get32(bmp, 10), 1078u);
    EXPECT_EQ(get32(bmp, 14), 40u);
    EXPECT_EQ(get16(bmp, 28), 8u);
    EXPECT_EQ(bmp.size(), 1078u + 4 * 2);
    ASSERT_EQ(bmp2jbmx("back.bmp", "back.jbm", nullptr), 0);
    EXPECT_EQ(read_file_bytes("back.jbm"), jbm);
    EXPECT_EQ(read_file_bytes("back.clr"), clr);
}

// Four bad pairs. The first drops the last pixel byte. The second gives index 3 when only 0 to 2
// exist. The third declares 257 colours. The fourth declares 4 colours, which need 2 + 12 = 14
// bytes where only 11 are present. Each must return -1 and attach no image.
TEST_F(BitmapTest, DamagedFilesAreRefused) {
    const bytes good_jbm = expected_jbm(), good_clr = expected_clr();
    bytes short_jbm(good_jbm.begin(), good_jbm.end() - 1);
    bytes outside = good_jbm;
    outside[8] = 3;
    bytes wide_clr = good_clr;
    put16(wide_clr, 0, 257);
    bytes short_clr = good_clr;
    put16(short_clr, 0, 4);
    const struct {
        const char* what;
        bytes jbm, clr;
    } pairs[] = {{"short jbm", short_jbm, good_clr},
                 {"pixel outside palette", outside, good_clr},
                 {"clr over 256", good_jbm, wide_clr},
                 {"clr past its end", good_jbm, short_clr}};
    for (const auto& p : pairs) {
        loaded l;
        EXPECT_EQ(jbm_from_memory(&l.info, p.jbm.data(), p.jbm.size(), p.clr.data(), p.clr.size(), -1), -1) << p.what;
        EXPECT_EQ(l.info.image, nullptr) << p.what;
    }
    const bytes bmp = small_bmp();
    bytes zero_width = bmp, sixteen = bmp, compressed = make_bmp(3, 2, 8, 40, {A, A, B, C, A, B});
    // Width at offset 18 set to 0, bits at 28 set to 16, compression at 30 set to 1 (RLE8) on an
    // 8-bit file, and the last byte dropped. The final case writes index 9 into the first pixel
    // byte, found through the pixel offset stored at 10, which the test expects to fall outside
    // the palette make_bmp writes.
    put32(zero_width, 18, 0);
    put16(sixteen, 28, 16);
    put32(compressed, 30, 1);
    bytes truncated(bmp.begin(), bmp.end() - 1);
    bytes eight_outside = make_bmp(3, 2, 8, 40, {A, A, B, C, A, B});
    eight_outside[get32(eight_outside, 10)] = 9;
    for (const bytes& b : {zero_width, sixteen, compressed, truncated, eight_outside}) {
        winbmp_status status;
        EXPECT_EQ(winbmp_from_memory(b.data(), b.size(), &status, nullptr), nullptr);
        EXPECT_NE(status, winbmp_status::ok);
    }
    // Through bmp2jbmx the RLE8 file is refused with a message that names its depth and
    // compression, and it leaves no .jbm behind.
    write_file("c.bmp", compressed);
    EXPECT_EQ(bmp2jbmx("c.bmp", "c.jbm", nullptr), -1);
    EXPECT_NE(error_log().find("bmp2jbmx: Bitmap file is not in 8 or 24 bits per pixel format without compression ! "
                               "(it has 8 bits per pixel with RLE8 compression)\n"),
              std::string::npos);
    EXPECT_FALSE(fs::exists("c.jbm"));
}

namespace {

// The file with its rows in the other order and a negative height.
bytes top_down(const bytes& bmp) {
    // Row stride is width * bits / 8 rounded up to a multiple of 4. Width 3 gives 12 bytes at 24
    // bits and 4 bytes at 8 bits. Row y is copied to row height - 1 - y, and the stored height
    // becomes negative.
    const int width = static_cast<int>(get32(bmp, 18)), height = static_cast<int>(get32(bmp, 22));
    const size_t row = (static_cast<size_t>(width) * get16(bmp, 28) / 8 + 3) / 4 * 4, start = get32(bmp, 10);
    bytes flipped = bmp;
    for (int y = 0; y < height; ++y)
        std::copy_n(bmp.begin() + static_cast<ptrdiff_t>(start + y * row), row,
                    flipped.begin() + static_cast<ptrdiff_t>(start + (height - 1 - y) * row));
    put32(flipped, 22, static_cast<uint32_t>(-height));
    return flipped;
}

// An 8-bit file with the 12-byte OS/2 header and 3-byte palette entries: 2 x 1 pixels A B.
bytes os2_bmp() {
    // A 14-byte file header with offset and size left 0, then the 12-byte core header: 16-bit
    // width 2, height 1, planes 1 and 8 bits. The pixel offset becomes 26 + 6 = 32, and the one
    // row 0 1 padded to 4 bytes gives a total of 36.
    bytes b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 8, 0};
    for (const rgb8& c : {A, B}) b.insert(b.end(), {c.b, c.g, c.r});
    put32(b, 10, static_cast<uint32_t>(b.size()));
    b.insert(b.end(), {0, 1, 0, 0});
    put32(b, 2, static_cast<uint32_t>(b.size()));
    return b;
}

}  // namespace

// A top-down file must yield exactly expected_jbm, whose rows run top first, and the same palette
// as its bottom-up twin at both depths.
TEST_F(BitmapTest, TopDownFilesReadAsTheirBottomUpTwins) {
    for (int bits : {8, 24}) {
        const bytes bottom_up = make_bmp(3, 2, bits, 40, {A, A, B, C, A, B});
        write_file("up.bmp", bottom_up);
        write_file("down.bmp", top_down(bottom_up));
        ASSERT_EQ(bmp2jbmx("up.bmp", "up.jbm", nullptr), 0) << bits;
        ASSERT_EQ(bmp2jbmx("down.bmp", "down.jbm", nullptr), 0) << bits << error_log();
        EXPECT_EQ(read_file_bytes("down.jbm"), expected_jbm()) << bits;
        EXPECT_EQ(read_file_bytes("down.clr"), read_file_bytes("up.clr")) << bits;
    }
}

// Three forms: a 4-bit file with compression 2 (RLE4), a 32-bit file with compression 3 (bit-field
// masks), and an OS/2 header. Only the log text added by each read is checked. It must name the
// form in words and must not call the file damaged.
TEST_F(BitmapTest, OtherFormsAreRefusedAsUnsupportedNamingBitsAndCompressionInWords) {
    bytes four_bit = make_bmp(3, 2, 8, 40, {A, A, B, C, A, B});
    put16(four_bit, 28, 4);
    put32(four_bit, 30, 2);
    bytes masks = small_bmp();
    put16(masks, 28, 32);
    put32(masks, 30, 3);
    const struct {
        const char* file;
        bytes data;
        const char* form;
    } cases[] = {
        {"os2.bmp", os2_bmp(), "an OS/2 header with 8 bits per pixel"},
        {"rle4.bmp", four_bit, "4 bits per pixel with RLE4 compression"},
        {"masks.bmp", masks, "32 bits per pixel with bit-field masks"},
    };
    for (const auto& c : cases) {
        write_file(c.file, c.data);
        const std::string before = error_log();
        loaded l;
        EXPECT_EQ(read_jbm256(&l.info, c.file, -1, jbm_source_bmp, 0), -1) << c.file;
        const std::string added = error_log().substr(before.size());
        EXPECT_NE(added.find(std::string("bmp2jbmx: Bitmap file is not in 8 or 24 bits per pixel format without "
                                         "compression ! (it has ") +
                             c.form + ")\n"),
                  std::string::npos)
            << c.file << added;
        EXPECT_EQ(added.find("damaged"), std::string::npos) << c.file;
    }
}

// The good image is built with stamp 5 and must load. Each variant must be refused and clear the
// image: one byte short, one byte extra, a colour count of 4 at r + 40, table entry 5 zeroed, an
// image size of 15 instead of 14, or a first pixel (268 + 8) of 7 when only 3 colours exist. A
// different stamp or transparent index is refused too.
TEST_F(BitmapTest, SwapFileWhoseSizesDisagreeIsNotUsed) {
    write_file("pic.bmp", small_bmp());
    loaded l;
    ASSERT_EQ(read_jbm256(&l.info, "pic.bmp", -1, jbm_source_bmp, 5), 0);
    const bytes good = jbm_swap_image(&l.info, 5);
    ASSERT_EQ(jbm_swap_from_memory(&l.info, good.data(), good.size(), -1, 5), 0);
    bytes longer = good, count = good, table = good, image_size = good, pixel = good;
    longer.push_back(0);
    put32(count, 12 + 40, 4);
    put32(table, 12 + 44 + 4 * 5, 0);
    put32(image_size, 12 + 8, 15);
    pixel[268 + 8] = 7;
    for (const bytes& b : {bytes(good.begin(), good.end() - 1), longer, count, table, image_size, pixel}) {
        EXPECT_EQ(jbm_swap_from_memory(&l.info, b.data(), b.size(), -1, 5), -1);
        EXPECT_EQ(l.info.image, nullptr);
    }
    EXPECT_EQ(jbm_swap_from_memory(&l.info, good.data(), good.size(), -1, 6), -1) << "another stamp";
    EXPECT_EQ(jbm_swap_from_memory(&l.info, good.data(), good.size(), 0, 5), -1) << "another transparent index";
}

// The first load caches the image with stamp 1600000000 and transparent index 1. The source is
// then replaced by 40 junk bytes with its time kept, and the cache must still serve the image. B,
// index 1, reads back as 255 because it is the transparent index. A new stamp, or transparent
// index 2, finds no usable cache and fails on the junk source.
TEST_F(BitmapTest, CachedImageSurvivesItsSourceReplacedWhileTheTimeIsKept) {
    write_file("tree.bmp", small_bmp());
    set_mtime("tree.bmp", 1600000000);
    {
        loaded first;
        ASSERT_EQ(jbm_load_image(&first.info, "tree.bmp", 1, jbm_source_bmp, 1600000000, 7), 0);
    }
    write_file("tree.bmp", bytes(40, 0x5A));
    set_mtime("tree.bmp", 1600000000);
    loaded hit;
    ASSERT_EQ(jbm_load_image(&hit.info, "tree.bmp", 1, jbm_source_bmp, 1600000000, 7), 0);
    EXPECT_EQ(hit.info.width, 3);
    const uint8_t* p = jbm_pixels(&hit.info);
    EXPECT_EQ(bytes(p, p + 6), (bytes{0, 0, 255, 2, 0, 255}));
    EXPECT_EQ(std::string(hit.info.name), "TREE");
    loaded touched, other_index;
    EXPECT_EQ(jbm_load_image(&touched.info, "tree.bmp", 1, jbm_source_bmp, 1600000010, 7), -1);
    EXPECT_EQ(touched.info.image, nullptr);
    EXPECT_EQ(jbm_load_image(&other_index.info, "tree.bmp", 2, jbm_source_bmp, 1600000000, 7), -1);
}

// Both second loads run under a red atmosphere: one from the cache, one after the cache file is
// removed, so it is rebuilt. The cached load must differ from the first load at level 31 and must
// match the rebuilt tables and per-level averages at every level.
TEST_F(BitmapTest, CacheHitTakesThePresentAtmosphereColour) {
    write_file("sky.bmp", small_bmp());
    loaded first;
    ASSERT_EQ(jbm_load_image(&first.info, "sky.bmp", -1, jbm_source_bmp, 9, 7), 0);
    engine_state.atmosphere_red = 255;
    engine_state.atmosphere_green = 0;
    engine_state.atmosphere_blue = 0;
    loaded hit, rebuilt;
    ASSERT_EQ(jbm_load_image(&hit.info, "sky.bmp", -1, jbm_source_bmp, 9, 7), 0);
    fs::remove("sky.bmp_swap");
    ASSERT_EQ(jbm_load_image(&rebuilt.info, "sky.bmp", -1, jbm_source_bmp, 9, 7), 0);
    EXPECT_NE(first.info.shade_tables[31][0], hit.info.shade_tables[31][0]);
    for (int level = 0; level < 32; ++level) {
        for (int k = 0; k < 3; ++k) EXPECT_EQ(hit.info.shade_tables[level][k], rebuilt.info.shade_tables[level][k]);
        EXPECT_EQ(hit.info.average_by_level[level], rebuilt.info.average_by_level[level]);
    }
}

// Reading the .bmp must leave same-named .jbm and .clr files beside it untouched.
TEST_F(BitmapTest, SiblingJbmAndClrAreLeftAlone) {
    write_file("house.bmp", small_bmp());
    const bytes sibling_jbm = {7, 0, 1, 0, 1, 0, 0, 0, 0}, sibling_clr = {1, 0, 1, 2, 3};
    write_file("house.jbm", sibling_jbm);
    write_file("house.clr", sibling_clr);
    loaded l;
    ASSERT_EQ(read_jbm256(&l.info, "house.bmp", -1, jbm_source_bmp, 1), 0);
    EXPECT_EQ(read_file_bytes("house.jbm"), sibling_jbm);
    EXPECT_EQ(read_file_bytes("house.clr"), sibling_clr);
}

// With read_only_bitmaps set, the folder must hold only ro.bmp once the two log files are set
// aside, so no cache file is written.
TEST_F(BitmapTest, ReadOnlyBitmapsWriteNoCacheFile) {
    write_file("ro.bmp", small_bmp());
    engine_state.read_only_bitmaps = 1;
    loaded l;
    ASSERT_EQ(read_jbm256(&l.info, "ro.bmp", -1, jbm_source_bmp, 1), 0);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
    names.erase("error.log");
    names.erase("Drovik.log");
    EXPECT_EQ(names, std::set<std::string>{"ro.bmp"});
}

// bmp2jpg names its output X.jpg in lower case. jpg2bmp on X.JPG writes X.bmp at the same 20 x 12
// size with 8 bits. The palette, (offset - 54) / 4 entries, is at most 256. The same data under a
// .jpeg extension is refused.
TEST_F(BitmapTest, JpegBecomesAnEightBitBmpOfTheSameSize) {
    std::vector<rgb8> pixels;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) pixels.push_back(rgb8{static_cast<uint8_t>(12 * x), static_cast<uint8_t>(20 * y), 90});
    write_file("X.BMP", make_bmp(20, 12, 24, 40, pixels));
    ASSERT_EQ(bmp2jpg("X.BMP"), 0);
    ASSERT_TRUE(fs::exists("X.jpg"));
    fs::rename("X.jpg", "X.JPG");
    fs::remove("X.BMP");
    ASSERT_EQ(jpg2bmp("X.JPG"), 0);
    const bytes bmp = read_file_bytes("X.bmp");
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(get32(bmp, 18), 20u);
    EXPECT_EQ(get32(bmp, 22), 12u);
    EXPECT_EQ(get16(bmp, 28), 8u);
    EXPECT_LE((get32(bmp, 10) - 54) / 4, 256u);
    fs::copy_file("X.JPG", "x.jpeg");
    EXPECT_EQ(jpg2bmp("x.jpeg"), -1);
}

// A JPEG with only start, JFIF and end markers and no image data. It must fail, leave no .bmp, and
// raise a box captioned "JPEG Error" whose text starts with the file name and ": ".
TEST_F(BitmapTest, CorruptJpegFailsWithABox) {
    plat_message_box_clear_records();
    bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0xFF, 0xD9};
    write_file("bad.jpg", jpeg);
    EXPECT_EQ(jpg2bmp("bad.jpg"), -1);
    EXPECT_FALSE(fs::exists("bad.bmp"));
    const auto boxes = plat_message_box_records();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().caption, "JPEG Error");
    EXPECT_EQ(boxes.back().text.rfind("bad.jpg: ", 0), 0u) << boxes.back().text;
}

// Each cut, blank, header-only or garbled input must give either no image or an 8-bit one; nothing
// else is checked. A limit of 100 is below the good file's 16 x 8 = 128 pixels, so the good file
// is refused.
TEST_F(BitmapTest, MalformedJpegInputsAreRefused) {
    std::vector<rgb8> pixels(16 * 8, rgb8{10, 200, 30});
    write_file("m.bmp", make_bmp(16, 8, 24, 40, pixels));
    ASSERT_EQ(bmp2jpg("m.bmp"), 0);
    const bytes good = read_file_bytes("m.jpg");
    plat_message_box_clear_records();
    std::vector<bytes> cases = {bytes(good.begin(), good.begin() + 2), bytes(good.begin(), good.begin() + good.size() / 2),
                                bytes(good.size(), 0xFF), bytes{0xFF, 0xD8}};
    bytes garbled = good;
    for (size_t i = 20; i < garbled.size(); i += 7) garbled[i] ^= 0xA5;
    cases.push_back(garbled);
    for (const bytes& b : cases) {
        uint8_t* image = jpeg_to_winbmp(b.data(), b.size(), 0);
        if (image) {
            EXPECT_EQ(winbmp_get_bits_per_pixel(image), 8);
            engine_free(image);
        }
    }
    uint8_t* image = jpeg_to_winbmp(good.data(), good.size(), 100);
    EXPECT_EQ(image, nullptr) << "over the pixel limit";
}

// Greys 0, 100 and 200 must land on map entries 0, 1 and 2 exactly. The call with 50, 200, 0
// expects half of map[1], (50, 100, 25). The call with all three arguments equal takes entry 0. An
// 8-bit image with no map is refused.
TEST_F(BitmapTest, GreyPictureIsColouredAlongTheMap) {
    // Greys 0, 100 and 200 across a map of three entries: the ends and the middle entry exactly.
    write_file("g.bmp", make_bmp(3, 1, 24, 40, {rgb8{0, 0, 0}, rgb8{100, 100, 100}, rgb8{200, 200, 200}}));
    const bytes file = read_file_bytes("g.bmp");
    uint8_t* image = winbmp_from_memory(file.data(), file.size(), nullptr, nullptr);
    ASSERT_NE(image, nullptr);
    const rgb8 map[3] = {{0, 0, 0}, {100, 200, 50}, {250, 250, 250}};
    ASSERT_EQ(winbmp_gray2colors(image, map, 3), 0);
    const int expected[3][3] = {{0, 0, 0}, {100, 200, 50}, {250, 250, 250}};
    for (int x = 0; x < 3; ++x) {
        int r, g, b;
        ASSERT_EQ(winbmp_get_pixel(image, x, 0, &r, &g, &b), 0);
        EXPECT_EQ(r, expected[x][0]) << x;
        EXPECT_EQ(g, expected[x][1]) << x;
        EXPECT_EQ(b, expected[x][2]) << x;
    }
    rgb8 c;
    ASSERT_EQ(transform_gray_to_map_colors(50, 200, 0, map, 3, &c), 0);
    EXPECT_EQ(c.r, 50);
    EXPECT_EQ(c.g, 100);
    EXPECT_EQ(c.b, 25);
    ASSERT_EQ(transform_gray_to_map_colors(7, 7, 7, map, 3, &c), 0);
    EXPECT_EQ(c.g, 0) << "one grey level takes the first colour";
    engine_free(image);
    uint8_t* eight = winbmp_init_bitmap(2, 2, 8);
    EXPECT_EQ(winbmp_gray2colors(eight, nullptr, 0), -1);
    engine_free(eight);
}

// Pixels 0 to 511 give k = i / 2, so colours 0 to 255 appear twice each. Pixels 512 to 555 give
// colours 256 to 299 once each. Colour k is ((k % 32) * 8, (k / 32) * 4, 64), and every k up to
// 299 gives a different colour. The 8-bit result must keep the 256 doubled colours exactly.
TEST_F(BitmapTest, TwentyFourBitReductionKeepsTheMostFrequentColours) {
    // 300 distinct colours: the first 256 appear twice, the rest once.
    uint8_t* image = winbmp_init_bitmap(556, 1, 24);
    ASSERT_NE(image, nullptr);
    for (int i = 0; i < 556; ++i) {
        const int k = i < 512 ? i / 2 : 256 + (i - 512);
        winbmp_set_pixel(image, i, 0, (k % 32) * 8, (k / 32) * 4, 64);
    }
    uint8_t* reduced = winbmp_convert_24bit_to_8bit(image);
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(winbmp_get_bits_per_pixel(reduced), 8);
    for (int i = 0; i < 512; i += 2) {
        int r, g, b;
        winbmp_get_pixel(reduced, i, 0, &r, &g, &b);
        const int k = i / 2;
        EXPECT_EQ(r, (k % 32) * 8) << i;
        EXPECT_EQ(g, (k / 32) * 4) << i;
    }
    engine_free(reduced);
    engine_free(image);
}

// The .64k layout: 16-bit type 10 at 0, width 3 at 2, height 2 at 4, then 16-bit pixels from
// offset 8, 8 + 12 = 20 bytes in all. Loading "pic16" finds pic16.64k. A nine-letter name, and
// type 7, are refused, and the refused type leaves no image.
TEST_F(BitmapTest, SixtyFourKImagesAreReadByShortNames) {
    bytes file(8 + 2 * 3 * 2, 0);
    put16(file, 0, 10);
    put16(file, 2, 3);
    put16(file, 4, 2);
    put16(file, 8, 0xF800);
    write_file("pic16.64k", file);
    loaded l;
    ASSERT_EQ(jbm_load_image(&l.info, "pic16", -1, 0, 0, 10), 0);
    EXPECT_EQ(l.info.type, 10);
    EXPECT_EQ(l.info.width, 3);
    EXPECT_EQ(l.info.height, 2);
    EXPECT_EQ(l.info.normal_level, -1);
    EXPECT_EQ(get16(bytes(l.info.image, l.info.image + 10), 8), 0xF800u);
    loaded long_name, wrong_type;
    write_file("ninechars.64k", file);
    EXPECT_EQ(read_jbm64k(&long_name.info, "ninechars"), -1);
    put16(file, 0, 7);
    write_file("pic7.64k", file);
    EXPECT_EQ(read_jbm64k(&wrong_type.info, "pic7"), -1);
    EXPECT_EQ(wrong_type.info.image, nullptr);
}

// A file cut by 3 bytes fails with only bmp2jbmx's truncation message; read_jbm256 adds none. No
// image, palette, cache or .jbm is left.
TEST_F(BitmapTest, RefusedBmpIsReportedOnceAndLeavesNothing) {
    bytes truncated = small_bmp();
    truncated.resize(truncated.size() - 3);
    write_file("cut.bmp", truncated);
    loaded l;
    EXPECT_EQ(read_jbm256(&l.info, "cut.bmp", -1, jbm_source_bmp, 1), -1);
    EXPECT_EQ(l.info.image, nullptr);
    EXPECT_EQ(l.info.palette, nullptr);
    const std::string log = error_log();
    EXPECT_NE(log.find("bmp2jbmx: Bitmap file is probably truncated"), std::string::npos);
    EXPECT_EQ(log.find("read_jbm256"), std::string::npos);
    EXPECT_FALSE(fs::exists("cut.bmp_swap"));
    EXPECT_FALSE(fs::exists("cut.jbm"));
}
