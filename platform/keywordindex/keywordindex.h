// The keyword index: the words of a document's text, kept in the record store so that the
// documents holding a word, and the words of one document, are found by key.
//
// Start-up gives the options, the important words and the noise words once; they hold for the
// program's run. An index run is index_begin, any number of index_index calls, index_end.
//
// Words are runs of letters and digits (Windows-1252), upper-cased and cut to 20 characters. A
// noise word is left out unless it is also an important word.
//
// Tables (both with their keys in the store's catalogue):
//   MATR, one record per (document, word): [0,8) document number, 8 digits; [8,20) the word;
//         [28,6) how often the word occurs, 6 digits. Key 0: document, word (unique).
//   WORD, one record per word: [0,20) the word; [20,8) how many documents hold it, 8 digits.
//         Key 0: the word (unique).
// Indexing a document again replaces its entries; an empty text removes them. Each document's
// change is written in one transaction of the blocks' connection (or in the caller's, when one is
// open there), so a failure leaves its earlier entries as they were.
//
// One thread: the run is process state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "recordio/recordio.h"

namespace ornidx {

// The options of index_option, in the order the call takes them. Kept for the runs; they change
// nothing of what is stored.
struct IndexOptions {
    int option1 = 0;  // 1 yes, 0 no
    int option3 = 0;  // 1 yes, 0 no
    int option2 = 0;  // a small number
    int option4 = 0;  // 1 yes, 0 no
};

void clear_important();
void index_important(const std::string& word);
void index_option(int option1, int option3, int option2, int option4);

const std::vector<std::string>& ImportantWords();
const IndexOptions& Options();

// Results of the run calls: 0 success, else one of these.
enum IndexError : int16_t {
    kNotBegun = -1,      // index_index or index_end without index_begin
    kAlreadyBegun = -2,  // index_begin while a run is open
    kBadArgument = -3,   // a buffer size below 1, or a document number below 1
    kTableNotOpen = -4,  // MATR or WORD is not open on the connection
    kRecordInUse = -5,   // another user holds a WORD or MATR record
    kStoreFailed = -6,   // any other failure of the store
};

// The progress of index_index, delivered while it works: kStartMessage once (wParam and lParam
// 0), then kProgressMessage with wParam entries done out of lParam (lParam 0 for an empty text).
inline constexpr int kStartMessage = 1280;
inline constexpr int kProgressMessage = 1279;
using Progress = std::function<void(int message, int32_t wParam, int32_t lParam)>;

// Starts a run on the open tables `matr` and `word` of `connection`; `bufferSize` (at least 1) is
// the most entries a run holds before it writes them (each document is written at once here).
int16_t index_begin(int16_t bufferSize, int16_t connection, recordio::TableControlBlock& matr,
                    recordio::TableControlBlock& word);
// Indexes `text` under `documentNo` (at least 1), replacing the document's earlier entries.
// `mode` is passed through by every caller (3). Returns 0 or a negative IndexError.
int16_t index_index(const std::string& text, int32_t documentNo, int16_t mode, const Progress& progress);
// Ends the run; 0, or kNotBegun.
int16_t index_end();

// The words of `text` as the index keeps them, in order of first occurrence, each once.
std::vector<std::string> IndexWords(const std::string& text);

}  // namespace ornidx

namespace ornstop {

void clear_noise();
void index_noise(const std::string& word);

const std::vector<std::string>& NoiseWords();

}  // namespace ornstop
