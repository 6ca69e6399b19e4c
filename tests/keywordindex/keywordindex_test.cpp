#include "keywordindex/keywordindex.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <utility>

#include "recordio/store_fixture.h"

namespace {

using namespace storetest;
using ornidx::index_begin;
using ornidx::index_end;
using ornidx::index_index;

// A word list as the start-up gives it.
struct Words {
    Words(std::vector<std::string> noise, std::vector<std::string> important) {
        ornstop::clear_noise();
        for (const auto& w : noise)
            ornstop::index_noise(w);
        ornidx::clear_important();
        for (const auto& w : important)
            ornidx::index_important(w);
    }
    ~Words() {
        ornstop::clear_noise();
        ornidx::clear_important();
    }
};

TEST(IndexWords, RunsOfLettersAndDigitsUpperCasedAndCut) {
    Words none({}, {});
    const std::string accented = "caf\xE9";  // café in Windows-1252
    EXPECT_EQ(ornidx::IndexWords("Tax-return 2019, " + accented + "; tax"),
              (std::vector<std::string>{"TAX", "RETURN", "2019", "CAF\xC9"}));
    EXPECT_EQ(ornidx::IndexWords("abcdefghijklmnopqrstuvwxyz"),
              std::vector<std::string>{"ABCDEFGHIJKLMNOPQRST"});
    EXPECT_TRUE(ornidx::IndexWords("  -- ,. \r\n").empty());
}

TEST(IndexWords, NoiseWordsAreDroppedUnlessImportant) {
    Words words({"the", "OF", "and"}, {"And"});
    EXPECT_EQ(ornidx::IndexWords("The minutes of the board and its members"),
              (std::vector<std::string>{"MINUTES", "BOARD", "AND", "ITS", "MEMBERS"}));
}

class KeywordIndex : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        matr_ = Opened("MATR");
        word_ = Opened("WORD");
    }
    void TearDown() override {
        index_end();
        StoreTest::TearDown();
    }

    int16_t Index(const std::string& text, int32_t doc) {
        EXPECT_EQ(index_begin(10000, conn_, matr_.b, word_.b), 0);
        int16_t r = index_index(text, doc, 3, {});
        EXPECT_EQ(index_end(), 0);
        return r;
    }

    // Every MATR entry as (document, word) -> count, read by key 0.
    std::map<std::pair<std::string, std::string>, int> Entries() {
        std::map<std::pair<std::string, std::string>, int> all;
        Block m("MATR", conn_);
        EXPECT_EQ(m.Open(), kOk);
        EXPECT_EQ(m.Start(0, 0, 1), kOk);
        while (m.Next() == kOk)
            all[{m.Text(0, 8), m.Text(8, 20)}] = std::stoi(m.Get(28, 6));
        m.End();
        return all;
    }
    // WORD as word -> number of documents.
    std::map<std::string, int> WordCounts() {
        std::map<std::string, int> all;
        Block w("WORD", conn_);
        EXPECT_EQ(w.Open(), kOk);
        EXPECT_EQ(w.Start(0, 0, 1), kOk);
        while (w.Next() == kOk)
            all[w.Text(0, 20)] = std::stoi(w.Get(20, 8));
        w.End();
        return all;
    }

    Block matr_{"MATR", -1};
    Block word_{"WORD", -1};
};
STORE_TEST_SUITE(KeywordIndex);

TEST_P(KeywordIndex, IndexingAgainReplacesAndAnEmptyTextRemovesADocumentsEntries) {
    Words none({}, {});
    ASSERT_EQ(Index("apple banana apple", 7), 0);
    ASSERT_EQ(Index("Apple", 12), 0);
    using E = std::map<std::pair<std::string, std::string>, int>;
    EXPECT_EQ(Entries(),
              (E{{{"00000007", "APPLE"}, 2}, {{"00000007", "BANANA"}, 1}, {{"00000012", "APPLE"}, 1}}));
    EXPECT_EQ(WordCounts(), (std::map<std::string, int>{{"APPLE", 2}, {"BANANA", 1}}));

    ASSERT_EQ(Index("cherry apple", 7), 0);
    EXPECT_EQ(Entries(),
              (E{{{"00000007", "APPLE"}, 1}, {{"00000007", "CHERRY"}, 1}, {{"00000012", "APPLE"}, 1}}));
    EXPECT_EQ(WordCounts(), (std::map<std::string, int>{{"APPLE", 2}, {"CHERRY", 1}}));

    ASSERT_EQ(Index("", 7), 0);
    EXPECT_EQ(Entries(), (E{{{"00000012", "APPLE"}, 1}}));
    EXPECT_EQ(WordCounts(), (std::map<std::string, int>{{"APPLE", 1}}));
}

TEST_P(KeywordIndex, ARunIsBegunOnceAndEndedOnce) {
    EXPECT_EQ(index_index("x", 1, 3, {}), ornidx::kNotBegun);
    EXPECT_EQ(index_end(), ornidx::kNotBegun);
    EXPECT_EQ(index_begin(0, conn_, matr_.b, word_.b), ornidx::kBadArgument);
    ASSERT_EQ(index_begin(10000, conn_, matr_.b, word_.b), 0);
    EXPECT_EQ(index_begin(10000, conn_, matr_.b, word_.b), ornidx::kAlreadyBegun);
    EXPECT_EQ(index_index("x", 0, 3, {}), ornidx::kBadArgument);
    EXPECT_EQ(index_end(), 0);

    // A connection on which the tables were never opened.
    const int16_t other = Connect();
    Block matr("MATR", other), word("WORD", other);
    EXPECT_EQ(index_begin(10000, other, matr.b, word.b), ornidx::kTableNotOpen);
    EXPECT_EQ(index_end(), ornidx::kNotBegun);  // a refused begin leaves no run
}

TEST_P(KeywordIndex, ProgressStartsThenCountsTheEntriesHandled) {
    Words none({}, {});
    std::vector<std::tuple<int, int, int>> got;
    auto progress = [&](int m, int32_t w, int32_t l) { got.emplace_back(m, w, l); };
    ASSERT_EQ(index_begin(10000, conn_, matr_.b, word_.b), 0);
    ASSERT_EQ(index_index("one two", 5, 3, progress), 0);
    EXPECT_EQ(got, (std::vector<std::tuple<int, int, int>>{{1280, 0, 0}, {1279, 1, 2}, {1279, 2, 2}}));
    got.clear();
    // Replacing: the two old entries and the one new one.
    ASSERT_EQ(index_index("three", 5, 3, progress), 0);
    EXPECT_EQ(got.back(), std::make_tuple(1279, 3, 3));
    got.clear();
    ASSERT_EQ(index_index("", 9, 3, progress), 0);
    EXPECT_EQ(got, (std::vector<std::tuple<int, int, int>>{{1280, 0, 0}, {1279, 0, 0}}));
}

TEST_P(KeywordIndex, AFailureLeavesTheDocumentsEarlierEntries) {
    Words none({}, {});
    ASSERT_EQ(Index("alpha beta", 3), 0);
    ASSERT_EQ(Index("gamma", 4), 0);
    // Another user holds the word record that a new text needs.
    int16_t other = Connect();
    Block held("WORD", other);
    ASSERT_EQ(held.Open(), kOk);
    held.Set(0, 20, "GAMMA");
    ASSERT_EQ(held.Read(0, 2), kOk);

    EXPECT_EQ(Index("alpha gamma", 3), ornidx::kRecordInUse);
    using E = std::map<std::pair<std::string, std::string>, int>;
    EXPECT_EQ(Entries(),
              (E{{{"00000003", "ALPHA"}, 1}, {{"00000003", "BETA"}, 1}, {{"00000004", "GAMMA"}, 1}}));
    EXPECT_EQ(WordCounts(), (std::map<std::string, int>{{"ALPHA", 1}, {"BETA", 1}, {"GAMMA", 1}}));

    held.Unlock();
    EXPECT_EQ(Index("alpha gamma", 3), 0);
    EXPECT_EQ(WordCounts(), (std::map<std::string, int>{{"ALPHA", 1}, {"GAMMA", 2}}));
}

}  // namespace
