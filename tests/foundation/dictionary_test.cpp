// The name dictionary and unique names.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/dictionary.h"
#include "foundation/memory.h"
#include "../common/work_dir.h"

namespace {

// Fixture for the dictionary tests. Each test starts with the speaker off and an empty root. It
// notes the bytes in use before the root is made. TearDown frees the root and expects that count
// again, so a test that leaves dictionary nodes allocated fails.
class Dictionary : public ::testing::Test {
protected:
    void SetUp() override {
        engine_set_speaker_mode(0);
        // Read before dictionary_init, so the root's own allocation must also be given back by
        // dictionary_free.
        before_ = engine_get_bytes_in_use();
        root_ = dictionary_init();
        ASSERT_NE(root_, nullptr);
    }
    void TearDown() override {
        dictionary_free(root_);
        EXPECT_EQ(engine_get_bytes_in_use(), before_);
    }
    // Failing calls write to the log files, which land in this temporary directory; the member is
    // built before SetUp and destroyed after TearDown.
    temp_work_dir work_;
    uint32_t before_ = 0;
    dictionary_node* root_ = nullptr;
};

// The return counts the nodes a word adds: "cab" makes c, a and b, so 3, and "CAB" finds the same
// path, so 0. "ca" ends inside that path, yet a word not stored before still returns 1.
TEST_F(Dictionary, AddingCountsNewNodesAndIgnoresLetterCase) {
    EXPECT_EQ(dictionary_add_a_word(root_, "cab"), 3);
    EXPECT_EQ(dictionary_add_a_word(root_, "CAB"), 0) << "present";
    EXPECT_EQ(dictionary_add_a_word(root_, "ca"), 1) << "new word, no new node";
    // "cab-1" extends the stored "cab" path by two characters, '-' and '1', giving 2.
    EXPECT_EQ(dictionary_add_a_word(root_, "cab-1"), 2);
    EXPECT_EQ(dictionary_has_word(root_, "cab_1"), 1) << "other characters share one slot";
    // An empty word and a null root are both rejected with -1 and the same last-error text.
    EXPECT_EQ(dictionary_add_a_word(root_, ""), -1);
    EXPECT_STREQ(engine_get_last_error(), "dictionary_add_a_word: bad arguments\n");
    EXPECT_EQ(dictionary_add_a_word(nullptr, "x"), -1);
    EXPECT_STREQ(engine_get_last_error(), "dictionary_add_a_word: bad arguments\n");
}

// "track12" runs through the nodes of "track", so deleting either word must leave the other
// findable. Deleting a word that is not present returns 0 rather than an error.
TEST_F(Dictionary, DeletingKeepsLongerAndShorterWords) {
    dictionary_add_a_word(root_, "track");
    dictionary_add_a_word(root_, "track12");
    EXPECT_EQ(dictionary_delete_a_word(root_, "track", 1), 0);
    EXPECT_EQ(dictionary_has_word(root_, "track"), 0);
    EXPECT_EQ(dictionary_has_word(root_, "track12"), 1);
    // Re-adding "track" first lets the second half check the opposite case, where the longer word
    // is removed.
    dictionary_add_a_word(root_, "track");
    EXPECT_EQ(dictionary_delete_a_word(root_, "track12", 1), 0);
    EXPECT_EQ(dictionary_has_word(root_, "track12"), 0);
    EXPECT_EQ(dictionary_has_word(root_, "track"), 1);
    EXPECT_EQ(dictionary_delete_a_word(root_, "absent", 1), 0);
    EXPECT_EQ(dictionary_delete_a_word(nullptr, "x", 1), -1);
    EXPECT_STREQ(engine_get_last_error(), "dictionary_delete_a_word: bad arguments\n");
}

// A free name comes back unchanged with 0; a clash returns the suffix it added. "LIGHT" clashes
// with "light" despite case and keeps its own case as "LIGHT_2". "light_2" has its "_2" cut before
// the search, and with light, _2 and _3 taken it becomes "light_4".
TEST_F(Dictionary, UniqueNamesTakeTheFirstFreeSuffix) {
    std::string name = "light";
    EXPECT_EQ(dictionary_add_a_word_unique(root_, name), 0);
    EXPECT_EQ(name, "light");
    name = "LIGHT";
    EXPECT_EQ(dictionary_add_a_word_unique(root_, name), 2);
    EXPECT_EQ(name, "LIGHT_2");
    name = "light";
    EXPECT_EQ(dictionary_add_a_word_unique(root_, name), 3);
    EXPECT_EQ(name, "light_3");
    name = "light_2";
    EXPECT_EQ(dictionary_add_a_word_unique(root_, name), 4) << "cut before the '_' first";
    EXPECT_EQ(name, "light_4");
}

// With no underscore, the trailing 7 stays part of the base. The suffixed name is also stored in
// the dictionary.
TEST_F(Dictionary, ANameEndingInDigitsWithoutUnderscoreKeepsThem) {
    std::string name = "pole7";
    dictionary_add_a_word_unique(root_, name);
    EXPECT_EQ(dictionary_add_a_word_unique(root_, name), 2);
    EXPECT_EQ(name, "pole7_2");
    EXPECT_EQ(dictionary_has_word(root_, "pole7_2"), 1);
}

}  // namespace

namespace {

// find_unique_name asks a predicate instead of a dictionary and returns 0 whenever it finds a
// name, not the suffix. Its bool chooses whether an existing "_N" ending is cut: kept, "lamp_2"
// becomes "lamp_2_2"; cut, the base "lamp" gives "lamp_4". When every name is taken it returns -1,
// leaves the name alone and prefixes the error with the caller's label.
TEST(UniqueNames, ListNamesTakeTheFirstFreeSuffix) {
    // Needed because the all-taken case reports an error, which writes to the logs.
    temp_work_dir work;
    engine_set_speaker_mode(0);
    const std::set<std::string> lights = {"lamp", "lamp_2", "lamp_3"};
    auto taken = [&](const std::string& name) { return lights.count(name) > 0; };
    std::string name = "free";
    EXPECT_EQ(find_unique_name(name, taken, false, "light_find_unique_name"), 0);
    EXPECT_EQ(name, "free");
    name = "lamp";
    EXPECT_EQ(find_unique_name(name, taken, false, "light_find_unique_name"), 0);
    EXPECT_EQ(name, "lamp_4");
    name = "lamp_2";
    EXPECT_EQ(find_unique_name(name, taken, false, "light_find_unique_name"), 0);
    EXPECT_EQ(name, "lamp_2_2") << "lists that keep the ending";
    name = "lamp_2";
    EXPECT_EQ(find_unique_name(name, taken, true, "animation_find_unique_name"), 0);
    EXPECT_EQ(name, "lamp_4") << "lists that cut the ending";
    name = "all";
    EXPECT_EQ(find_unique_name(name, [](const std::string&) { return true; }, false, "trk_find_unique_name"), -1);
    EXPECT_STREQ(engine_get_last_error(), "trk_find_unique_name: very strange indeed !\n");
    EXPECT_EQ(name, "all");
}

}  // namespace
