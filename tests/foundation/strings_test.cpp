// String, path, list, comment and file helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "foundation/files.h"
#include "foundation/memory.h"
#include "foundation/strings.h"
#include "platform/msgbox.h"
#include "../common/work_dir.h"

namespace {

// Each test runs in its own temporary working directory, where error.log collects the engine's
// reports, with speaker mode 0.
class Strings : public ::testing::Test {
protected:
    void SetUp() override { engine_set_speaker_mode(0); }
    // The line the last call reported into error.log, or "" when it reported nothing.
    std::string reported() {
        // Reads the whole error.log each time and returns only the text added since the previous
        // call, then moves seen_ to the new end.
        const std::string errors = read_file(work_.dir() / "error.log");
        // std::min stops substr from throwing when the log is shorter than seen_, for example when
        // nothing has been written yet and the file reads as empty.
        const std::string tail = errors.substr(std::min(errors.size(), seen_));
        seen_ = errors.size();
        return tail;
    }
    temp_work_dir work_;
    // Starts just past the log's two-line heading, so the first reported() call returns report
    // lines only.
    size_t seen_ = std::strlen("Drovik errors file\n------------------\n");
};

TEST_F(Strings, NullArgumentsAreReportedByName) {
    // Pre-filled so the final check can show that the null-source copies wrote nothing into it.
    char buffer[8] = "abc";
    // Each case pairs a call with the exact line it must add to error.log. Some functions report
    // under another function's name (jstricmp as jstrcmp, jstrcpy_up_to_digit as jstrcpy, jstristr
    // as jstrstr), and the spacing, such as "got null \n", must match exactly.
    struct {
        std::function<bool()> call;
        const char* line;
    } cases[] = {
        {[] { return jstrlen(nullptr) == 0; }, "jstrlen: got NULL\n"},
        {[] { return get_num_of_occurrences(nullptr, "a") == 0; }, "get_num_of_occurrences: got NULL\n"},
        {[] { return jstrupr(nullptr) == nullptr; }, "jstrupr: got NULL\n"},
        {[] { return jstrcmp(nullptr, "a") == -2; }, "jstrcmp: got NULL\n"},
        {[] { return jstricmp("a", nullptr) == -2; }, "jstrcmp: got NULL\n"},
        {[] { return jstrncmp(nullptr, "a", 1) == -2; }, "jstrncmp: got NULL\n"},
        {[&] { return jstrcpy(buffer, nullptr) == nullptr; }, "jstrcpy: got NULL\n"},
        {[&] { return jstrcpy_up_to_digit(nullptr, "a1") == nullptr; }, "jstrcpy: got NULL\n"},
        {[&] { return jstrcat(nullptr, "a") == nullptr; }, "jstrcat: got NULL\n"},
        {[&] { return jstrncpy(buffer, nullptr, 2) == nullptr; }, "jstrncpy: got NULL\n"},
        {[] { return jstrstr("a", nullptr) == nullptr; }, "jstrstr: got NULL\n"},
        {[] { return jstristr(nullptr, "a") == nullptr; }, "jstrstr: got NULL\n"},
        {[] { return jstrcpy_with_allocating(nullptr, "a") == nullptr; },
         "jstrcpy_with_allocating: got null \n"},
        {[] { return j_duplicate_name(nullptr, "a") == -1; }, "j_duplicate_name: got null address\n"},
        {[] { return str_concatenate_paths(nullptr, "dir").empty(); },
         "str_concatenate_paths: got a null name\n"},
    };
    // Calling reported() after every case checks that each call wrote exactly its own line and
    // nothing else.
    for (const auto& c : cases) {
        EXPECT_TRUE(c.call()) << c.line;
        EXPECT_EQ(reported(), c.line);
    }
    EXPECT_STREQ(buffer, "abc");
}

TEST_F(Strings, ComparesBySignedBytesWithShorterPrefixesFirst) {
    EXPECT_EQ(jstrcmp("abc", "abd"), -1);
    EXPECT_EQ(jstrcmp("ab", "abc"), -1);
    EXPECT_EQ(jstrcmp("abc", "ab"), 1);
    EXPECT_EQ(jstrcmp("abc", "abc"), 0);
    // As a signed char, 0x80 is -128, which is below 'a' (97), so it sorts first. Unsigned bytes
    // would sort it after 'a'.
    EXPECT_EQ(jstrcmp("\x80", "a"), -1) << "bytes compare signed";
    EXPECT_EQ(jstricmp("Main", "mAIN"), 0);
    // With a count of 3 only "abc" is compared, so the differing fourth character is ignored; a
    // count of 4 reaches it.
    EXPECT_EQ(jstrncmp("abcx", "abcy", 3), 0);
    EXPECT_EQ(jstrncmp("abcx", "abcy", 4), -1);
    // Ordinary non-null comparisons write nothing to error.log.
    EXPECT_EQ(reported(), "");
}

TEST_F(Strings, CopiesSearchesAndCounts) {
    char buffer[16];
    std::memset(buffer, 'z', sizeof buffer);
    // Writes "ab", then zero-fills the rest of the count of 6. Byte 6 keeps its 'z', which shows
    // that nothing is written past the count.
    jstrncpy(buffer, "ab", 6);
    EXPECT_EQ(std::memcmp(buffer, "ab\0\0\0\0z", 7), 0) << "the rest of the count is zero-filled";
    // Copies up to the first digit, so "walk12" becomes "walk".
    EXPECT_STREQ(jstrcpy_up_to_digit(buffer, "walk12"), "walk");
    // jstrcpy and jstrcat return their destination, which lets the calls chain.
    EXPECT_STREQ(jstrcat(jstrcpy(buffer, "ab"), "cd"), "abcd");
    EXPECT_STREQ(jstrupr(buffer), "ABCD");
    // Matches do not overlap: "aa" is found at 0 and 2 in "aaaa", giving 2, where overlapping
    // matches would give 3. An empty pattern counts 0.
    EXPECT_EQ(get_num_of_occurrences("aaaa", "aa"), 2);
    EXPECT_EQ(get_num_of_occurrences("abc", ""), 0);
    const char* text = "Hello World";
    EXPECT_EQ(jstrstr(text, "World"), text + 6);
    EXPECT_EQ(jstrstr(text, "world"), nullptr);
    EXPECT_EQ(jstristr(text, "wORLD"), text + 6);
    // The buffer holds "ABCD" from jstrupr, so exactly one 'B' is replaced and the count 1 is
    // returned.
    EXPECT_EQ(replace_char(buffer, 'B', 'x'), 1);
    EXPECT_EQ(is_integer_text("-123"), 1);
    // An empty string counts as integer text, because no character in it fails the check.
    EXPECT_EQ(is_integer_text(""), 1);
    EXPECT_EQ(is_integer_text("12a"), 0);
}

TEST_F(Strings, AllocatedCopiesReplaceTheSlotAndAreCounted) {
    const uint32_t before = engine_get_bytes_in_use();
    char* slot = nullptr;
    EXPECT_STREQ(jstrcpy_with_allocating(&slot, "first"), "first");
    EXPECT_STREQ(jstrcpy_with_allocating(&slot, "second name"), "second name");
    // The first allocation was freed when the second replaced it. Only "second name" plus its nul,
    // 12 bytes, stays counted above the baseline.
    EXPECT_EQ(engine_get_bytes_in_use(), before + std::strlen("second name") + 1);
    // A null source frees the slot's text, sets the slot to null and returns null, bringing the
    // byte count back to the baseline.
    EXPECT_EQ(jstrcpy_with_allocating(&slot, nullptr), nullptr);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(engine_get_bytes_in_use(), before);
}

TEST_F(Strings, SplitsAndJoinsPaths) {
    // Only a dot in the last path component starts an extension, so the ".v2" of the directory is
    // left alone.
    EXPECT_EQ(strip_extension("dir.v2\\world.wld"), "dir.v2\\world");
    EXPECT_EQ(strip_extension("dir.v2\\world"), "dir.v2\\world");
    // The extension is what follows the last dot, so "b.tar.gz" gives "gz".
    EXPECT_EQ(get_extension("a\\b.tar.gz"), "gz");
    EXPECT_EQ(get_extension("noext"), "");
    EXPECT_EQ(get_file_name("a\\b\\c.wld"), "c.wld");
    // Both backslash and forward slash end a directory.
    EXPECT_EQ(get_file_name("a/b/c.wld"), "c.wld");
    EXPECT_EQ(get_directory("a\\b\\c.wld"), "a\\b");
    EXPECT_EQ(get_directory("c.wld"), "");
    // The title stops at the first dot of the file name, so "c.part.wld" gives "c".
    EXPECT_EQ(get_file_title("a\\c.part.wld"), "c");
    // A name with a drive colon or a leading backslash is returned unchanged. Otherwise the
    // directory is joined with '/' unless it already ends in a separator. An empty or null
    // directory gives the name alone.
    EXPECT_EQ(str_concatenate_paths("c:\\w.wld", "dir"), "c:\\w.wld");
    EXPECT_EQ(str_concatenate_paths("\\w.wld", "dir"), "\\w.wld");
    EXPECT_EQ(str_concatenate_paths("w.wld", "dir"), "dir/w.wld");
    EXPECT_EQ(str_concatenate_paths("w.wld", "dir\\"), "dir\\w.wld");
    EXPECT_EQ(str_concatenate_paths("w.wld", ""), "w.wld");
    EXPECT_EQ(str_concatenate_paths("w.wld", nullptr), "w.wld");
}

TEST_F(Strings, BlanksCommentsButKeepsSlashesAfterAColon) {
    // Comments are overwritten with spaces in place, so the text keeps its length.
    char text[] = "a // note\nb c://x /* one\ntwo */d";
    ASSERT_EQ(remove_comments(text), 0);
    EXPECT_EQ(std::string(text), "a" + std::string(8, ' ') + "\nb c://x" + std::string(14, ' ') + "d");
    char unclosed[] = "a /* never closed";
    // A block comment with no closing mark makes the call return -1.
    EXPECT_EQ(remove_comments(unclosed), -1);
    char at_end[] = "x // to the end";
    EXPECT_EQ(remove_comments(at_end), 0);
    // A line comment with no newline after it is blanked to the end of the text.
    EXPECT_EQ(std::string(at_end), "x" + std::string(14, ' '));
}

TEST_F(Strings, StringListsAddAtTheHeadAndDeleteByText) {
    const uint32_t before = engine_get_bytes_in_use();
    str_list_cell* head = nullptr;
    // New strings go in at the head, so after these two adds "two" comes first.
    str_list_add_str(&head, "one");
    str_list_add_str(&head, "two");
    EXPECT_STREQ(head->text, "two");
    EXPECT_NE(str_list_find_str(head, "one"), nullptr);
    EXPECT_EQ(str_list_delete_str(&head, "one"), 0);
    EXPECT_EQ(str_list_find_str(head, "one"), nullptr);
    // Deleting text that is not in the list returns -1.
    EXPECT_EQ(str_list_delete_str(&head, "absent"), -1);
    EXPECT_EQ(str_list_free_list(&head), 0);
    EXPECT_EQ(head, nullptr);
    // Freeing the list releases every cell and its text, bringing engine memory back to the
    // baseline, and nulls the head.
    EXPECT_EQ(engine_get_bytes_in_use(), before);
}

TEST_F(Strings, MemoryRoutinesFillCopyAndMirror) {
    unsigned char bytes[7];
    // The argument order is destination, count, value, which differs from std::memset.
    jmemset(bytes, 7, 0xAB);
    for (unsigned char b : bytes) EXPECT_EQ(b, 0xAB);
    const unsigned char source[5] = {1, 2, 3, 4, 5};
    unsigned char mirrored[5];
    // The arguments are count, destination, source. Destination byte i becomes source byte n - 1 -
    // i.
    jmemcpy_reversed(5, mirrored, source);
    EXPECT_EQ(mirrored[0], 5);
    EXPECT_EQ(mirrored[4], 1);
    uint16_t cells[3];
    // The count is in 16-bit cells, not bytes.
    jmemset16(cells, 3, 0xF800);
    EXPECT_EQ(cells[2], 0xF800);
    jmemset(bytes, 0, 0);  // a count of 0 does nothing
    EXPECT_EQ(bytes[0], 0xAB);
}

TEST_F(Strings, WholeFilesGoOutAndComeBackWithATerminatingNul) {
    const char data[] = {'a', 0, 'b'};
    ASSERT_EQ(mem2file("blob.bin", data, 3), 0);
    // No ".tmp" file is left beside the written file.
    EXPECT_FALSE(std::filesystem::exists(work_.dir() / "blob.bin.tmp"));
    char* buffer = nullptr;
    int size = 0;
    // The file is found case-insensitively, so "BLOB.bin" finds "blob.bin".
    ASSERT_EQ(file_to_memory("BLOB.bin", &buffer, &size), 0) << "found regardless of case";
    EXPECT_EQ(size, 3);
    const char with_nul[4] = {'a', 0, 'b', 0};
    // The buffer holds the 3 file bytes, the inner nul included, plus one added nul. The size
    // excludes the added nul. The buffer is engine memory and is released with engine_free.
    EXPECT_EQ(std::memcmp(buffer, with_nul, 4), 0);
    engine_free(buffer);
    EXPECT_EQ(file_to_memory("missing.bin", &buffer, &size), -1);
    ASSERT_EQ(mem2file("empty.bin", data, 0), 0);
    // An empty file fails to read with the same -1 as a missing one.
    EXPECT_EQ(file_to_memory("empty.bin", &buffer, &size), -1);
    EXPECT_EQ(file_exists("blob.bin"), 1);
    EXPECT_GT(get_file_time("blob.bin"), 1000000000);
    EXPECT_EQ(get_file_time("missing.bin"), -1);
    // A path through directories that do not exist cannot be opened; the failure is reported.
    EXPECT_EQ(mem2file("no/such/dir/x.bin", data, 3), -1);
    EXPECT_EQ(reported(), "mem2file: cant open file\n");
    // A null stream fails at the write and is reported with that message.
    EXPECT_EQ(mem2file_stream(nullptr, data, 3), -1);
    EXPECT_EQ(reported(), "mem2file: problams in fwrite\n");
}

TEST_F(Strings, BeepsReportAFrequencyOutOfRangeAndStillBeep) {
    // A frequency of 20 is reported as out of range, yet it is still beeped at 20. A second beep
    // with frequency 0 follows.
    jbeep(20, 10);
    EXPECT_EQ(reported(), "jbeep: frequency out of range\n");
    ASSERT_EQ(plat_beep_records().size(), 2u);
    EXPECT_EQ(plat_beep_records()[0].frequency, 20u);
    EXPECT_EQ(plat_beep_records()[1].frequency, 0u) << "then the default message beep";
}

}  // namespace
