#include "keywordindex/keywordindex.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_set>

#include "vb/text1252.h"

namespace ornidx {

namespace {

constexpr int kWordLength = 20;

// MATR and WORD record fields.
constexpr int kMatrDoc = 0, kMatrDocLength = 8;
constexpr int kMatrWord = 8;
constexpr int kMatrCount = 28, kMatrCountLength = 6;
constexpr int kWordWord = 0;
constexpr int kWordDocs = 20, kWordDocsLength = 8;

std::vector<std::string> g_important;
IndexOptions g_options;

struct Run {
    int16_t connection = 0;
    recordio::TableControlBlock* matr = nullptr;
    recordio::TableControlBlock* word = nullptr;
};
std::optional<Run> g_run;

// A failed store call ends the document's change with the error it maps to.
struct StoreError {
    int16_t status;
};

int16_t Check(int16_t status) {
    if (status != recordio::kOk) throw StoreError{status};
    return status;
}

int16_t ErrorOf(int16_t status) {
    if (status == recordio::kRecordInUse) return kRecordInUse;
    if (status == recordio::kBadTable) return kTableNotOpen;
    return kStoreFailed;
}

void Put(recordio::TableControlBlock& b, int offset, int length, const std::string& value) {
    std::memset(b.Buffer + offset, ' ', length);
    std::memcpy(b.Buffer + offset, value.data(), std::min<size_t>(value.size(), length));
}

std::string Digits(long long value, int width) {
    char s[24];
    std::snprintf(s, sizeof s, "%0*lld", width, value);
    return s;
}

long long Number(const recordio::TableControlBlock& b, int offset, int length) {
    long long value = 0;
    const char* p = b.Buffer + offset;
    while (length > 0 && *p == ' ')
        ++p, --length;
    std::from_chars(p, p + length, value);
    return value;
}

std::string Field(const recordio::TableControlBlock& b, int offset, int length) {
    std::string s(b.Buffer + offset, length);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::string Cut(std::string word) {
    word = vb::Upper1252(std::move(word));
    if (word.size() > kWordLength) word.resize(kWordLength);
    return word;
}

bool IsWordByte(unsigned char c) {
    return (c >= '0' && c <= '9') || vb::IsLetter1252(c);
}

// Calls f with each word of `text` the index keeps, once per occurrence.
template <class F>
void ForEachWord(const std::string& text, F f) {
    std::unordered_set<std::string> noise, important;
    for (const std::string& w : ornstop::NoiseWords())
        noise.insert(Cut(w));
    for (const std::string& w : g_important)
        important.insert(Cut(w));
    size_t i = 0;
    while (i < text.size()) {
        size_t end = i;
        while (end < text.size() && IsWordByte(static_cast<unsigned char>(text[end])))
            ++end;
        if (end == i) {
            ++i;
            continue;
        }
        std::string word = Cut(text.substr(i, end - i));
        i = end;
        if (noise.count(word) == 0 || important.count(word) != 0) f(std::move(word));
    }
}

// The document's entries now stored: word -> occurrences.
std::map<std::string, long long> StoredEntries(recordio::TableControlBlock& matr, const std::string& doc) {
    std::map<std::string, long long> entries;
    std::memset(matr.Buffer, ' ', recordio::kBufferSize);
    Put(matr, kMatrDoc, kMatrDocLength, doc);
    Check(recordio::io_startRange(matr, 0));
    Check(recordio::io_start(matr, 0, 0, 1));
    for (;;) {
        int16_t s = recordio::io_next(matr, 0);
        if (s == recordio::kNotFound) break;
        if (s != recordio::kOk) {
            recordio::io_endstart(matr);
            throw StoreError{s};
        }
        if (std::string(matr.Buffer + kMatrDoc, kMatrDocLength) != doc) break;
        entries[Field(matr, kMatrWord, kWordLength)] = Number(matr, kMatrCount, kMatrCountLength);
    }
    recordio::io_endstart(matr);
    return entries;
}

// Adds `delta` (1 or -1) to the number of documents holding `word`; a word no document holds
// any more is removed.
void CountDocument(recordio::TableControlBlock& wordTable, const std::string& word, int delta) {
    std::memset(wordTable.Buffer, ' ', recordio::kBufferSize);
    Put(wordTable, kWordWord, kWordLength, word);
    int16_t s = recordio::io_read(wordTable, 0, 2);
    if (s == recordio::kNotFound) {
        if (delta < 0) return;
        Put(wordTable, kWordDocs, kWordDocsLength, Digits(1, kWordDocsLength));
        Check(recordio::io_add(wordTable));
        return;
    }
    Check(s);
    const long long docs = Number(wordTable, kWordDocs, kWordDocsLength) + delta;
    if (docs <= 0) {
        Check(recordio::io_delete(wordTable));
    } else {
        Put(wordTable, kWordDocs, kWordDocsLength, Digits(docs, kWordDocsLength));
        Check(recordio::io_rewrite(wordTable));
    }
    recordio::io_unlock(wordTable);
}

// Replaces the document's stored entries by `counts`, reporting each entry handled.
void Replace(Run& run, const std::string& doc, const std::map<std::string, long long>& counts,
             const Progress& progress) {
    recordio::TableControlBlock& matr = *run.matr;
    const std::map<std::string, long long> old = StoredEntries(matr, doc);
    const int32_t total = static_cast<int32_t>(old.size() + counts.size());
    int32_t done = 0;
    auto step = [&] {
        ++done;
        if (progress) progress(kProgressMessage, done, total);
    };
    for (const auto& [word, count] : old) {
        if (counts.count(word) == 0) CountDocument(*run.word, word, -1);
        std::memset(matr.Buffer, ' ', recordio::kBufferSize);
        Put(matr, kMatrDoc, kMatrDocLength, doc);
        Put(matr, kMatrWord, kWordLength, word);
        Check(recordio::io_read(matr, 0, 2));
        Check(recordio::io_delete(matr));
        step();
    }
    for (const auto& [word, count] : counts) {
        if (old.count(word) == 0) CountDocument(*run.word, word, 1);
        std::memset(matr.Buffer, ' ', recordio::kBufferSize);
        Put(matr, kMatrDoc, kMatrDocLength, doc);
        Put(matr, kMatrWord, kWordLength, word);
        Put(matr, kMatrCount, kMatrCountLength, Digits(std::min<long long>(count, 999999), kMatrCountLength));
        Check(recordio::io_add(matr));
        step();
    }
    recordio::io_unlock(matr);
}

}  // namespace

void clear_important() {
    g_important.clear();
}

void index_important(const std::string& word) {
    g_important.push_back(word);
}

void index_option(int option1, int option3, int option2, int option4) {
    g_options = IndexOptions{option1, option3, option2, option4};
}

const std::vector<std::string>& ImportantWords() {
    return g_important;
}

const IndexOptions& Options() {
    return g_options;
}

std::vector<std::string> IndexWords(const std::string& text) {
    std::unordered_set<std::string> seen;
    std::vector<std::string> words;
    ForEachWord(text, [&](std::string word) {
        if (seen.insert(word).second) words.push_back(std::move(word));
    });
    return words;
}

int16_t index_begin(int16_t bufferSize, int16_t connection, recordio::TableControlBlock& matr,
                    recordio::TableControlBlock& word) {
    if (g_run) return kAlreadyBegun;
    if (bufferSize < 1) return kBadArgument;
    matr.ConnectionNo = connection;
    word.ConnectionNo = connection;
    for (recordio::TableControlBlock* b : {&matr, &word}) {
        const int16_t s = recordio::io_find(*b, 0);
        if (s != recordio::kOk && s != recordio::kNotFound) return ErrorOf(s);
    }
    g_run = Run{connection, &matr, &word};
    return 0;
}

int16_t index_index(const std::string& text, int32_t documentNo, int16_t mode, const Progress& progress) {
    (void)mode;  // every caller passes 3; it selects nothing here
    if (!g_run) return kNotBegun;
    if (documentNo < 1 || documentNo > 99999999) return kBadArgument;
    if (progress) progress(kStartMessage, 0, 0);

    std::map<std::string, long long> counts;
    ForEachWord(text, [&](std::string word) { ++counts[std::move(word)]; });
    if (counts.empty() && progress) progress(kProgressMessage, 0, 0);

    Run& run = *g_run;
    const bool own = recordio::io_begin(run.connection) == recordio::kOk;
    try {
        Replace(run, Digits(documentNo, kMatrDocLength), counts, progress);
    } catch (const StoreError& e) {
        recordio::io_unlock(*run.word);
        recordio::io_unlock(*run.matr);
        if (own) recordio::io_rollback(run.connection);
        return ErrorOf(e.status);
    }
    if (own && recordio::io_commit(run.connection) != recordio::kOk) {
        recordio::io_rollback(run.connection);
        return kStoreFailed;
    }
    return 0;
}

int16_t index_end() {
    if (!g_run) return kNotBegun;
    g_run.reset();
    return 0;
}

}  // namespace ornidx

namespace ornstop {

namespace {
std::vector<std::string> g_noise;
}  // namespace

void clear_noise() {
    g_noise.clear();
}

void index_noise(const std::string& word) {
    g_noise.push_back(word);
}

const std::vector<std::string>& NoiseWords() {
    return g_noise;
}

}  // namespace ornstop
