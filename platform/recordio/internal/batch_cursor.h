// Internal to the record store: the cursor of engines that read a key's entries a batch at a time,
// one query per batch. Batches start small (a browse often reads a few records) and double up to
// the engine's limit, so that a long walk costs few queries.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "recordio/internal/storage.h"
#include "recordio/recordio.h"

namespace recordio::storage {

// The entries one batch read, nearest first. Images are kept without their trailing blanks, so
// that a batch of short records stays small; each is written in place, where it is kept.
class Batch {
  public:
    // Appends an entry and answers where its 1536-byte image is to be written: in the batch's own
    // storage, valid until the next Add.
    char* Add(std::string_view key, int64_t bookmark);
    // Optional, once the entry's image is written: its bytes from `extent` on are blanks, which
    // spares looking for where they begin.
    void Bound(size_t extent) { extent_ = extent; }
    // Appends an entry whose image is `stored` followed by blanks, as an engine stored it.
    void AddStored(std::string_view key, int64_t bookmark, std::string_view stored);

  private:
    friend class BatchCursor;
    struct Entry {
        int64_t bookmark;
        size_t key, keyLength;      // in keys_
        size_t image, imageLength;  // in images_
    };
    void Reset();
    // Keeps the image written for the last entry.
    void Seal();

    std::vector<Entry> entries_;
    std::string keys_;
    // The images, in the first used_ bytes; it keeps its size from batch to batch, so that an
    // image is written over old bytes, not onto freshly cleared ones.
    std::string images_;
    size_t used_ = 0;
    bool pending_ = false;  // the last entry's image is being written at used_
    size_t extent_ = kBufferSize;
};

// Reads up to `limit` entries beyond `at` (after it when forward, before it otherwise) within
// `range`, nearest first, into `out`.
using ScanBatch =
    std::function<Status(bool forward, const Position& at, const Range& range, int limit, Batch& out)>;

class BatchCursor final : public Cursor {
  public:
    // Batches grow up to `largest` entries.
    BatchCursor(ScanBatch scan, int largest);

    void Seek(const Position& at, const Range& range) override;
    Status Step(bool forward, int64_t* bookmark, char* image) override;
    const Position& position() const override { return position_; }
    void Forget() override;

  private:
    Status Fetch(bool forward);

    ScanBatch scan_;
    Position position_;
    Range range_;
    // Entries read ahead beyond position_ in direction forward_, from next_ on.
    Batch batch_;
    bool forward_ = true;
    size_t next_ = 0;
    int limit_ = 0;  // of the next read
    int largest_;
};

// A table whose cursors are BatchCursors reading through its Scan.
class BatchScanTable : public Table {
  public:
    explicit BatchScanTable(int largestBatch) : largestBatch_(largestBatch) {}
    std::unique_ptr<Cursor> NewCursor(int slot) final {
        return std::make_unique<BatchCursor>(
            [this, slot](bool forward, const Position& at, const Range& range, int limit, Batch& out) {
                return Scan(slot, forward, at, range, limit, out);
            },
            largestBatch_);
    }

  protected:
    // Reads up to `limit` entries of key `slot` (index into the catalogue's keys) as ScanBatch does.
    virtual Status Scan(int slot, bool forward, const Position& at, const Range& range, int limit,
                        Batch& out) = 0;

  private:
    int largestBatch_;
};

}  // namespace recordio::storage
