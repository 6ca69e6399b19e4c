#include "recordio/internal/batch_cursor.h"

#include <algorithm>
#include <cstring>

#include "recordio/recordio.h"

namespace recordio::storage {
namespace {

constexpr int kFirstBatch = 8;

}  // namespace

char* Batch::Add(std::string_view key, int64_t bookmark) {
    entries_.push_back({bookmark, keys_.size(), key.size()});
    keys_.append(key);
    return images_.get() + (entries_.size() - 1) * kBufferSize;
}

void Batch::Reset(int room) {
    entries_.clear();
    keys_.clear();
    if (room_ < room) {
        images_.reset(new char[static_cast<size_t>(room) * kBufferSize]);
        room_ = room;
    }
}

BatchCursor::BatchCursor(ScanBatch scan, int largest) : scan_(std::move(scan)), largest_(largest) {
    Forget();
}

void BatchCursor::Seek(const Position& at, const Range& range) {
    position_ = at;
    range_ = range;
    Forget();
}

void BatchCursor::Forget() {
    batch_.entries_.clear();
    next_ = 0;
    limit_ = kFirstBatch;
}

Status BatchCursor::Fetch(bool forward) {
    batch_.Reset(limit_);
    next_ = 0;
    forward_ = forward;
    Status s = scan_(forward, position_, range_, limit_, batch_);
    limit_ = std::min(limit_ * 2, largest_);
    if (!s.ok()) batch_.entries_.clear();
    return s;
}

Status BatchCursor::Step(bool forward, int64_t* bookmark, char* image) {
    if (next_ >= batch_.entries_.size() || forward != forward_) {
        Status s = Fetch(forward);
        if (!s.ok()) return s;
        if (batch_.entries_.empty()) return Status::NotFound();
    }
    size_t i = next_++;
    const Batch::Entry& e = batch_.entries_[i];
    position_.key.assign(batch_.keys_, e.key, e.keyLength);
    position_.bookmark = e.bookmark;
    *bookmark = e.bookmark;
    std::memcpy(image, batch_.images_.get() + i * kBufferSize, kBufferSize);
    return Status::Ok();
}

}  // namespace recordio::storage
