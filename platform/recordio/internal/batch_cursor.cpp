#include "recordio/internal/batch_cursor.h"

#include <algorithm>
#include <cstring>

#include "recordio/internal/row_codec.h"
#include "recordio/recordio.h"

namespace recordio::storage {
namespace {

constexpr int kFirstBatch = 8;

}  // namespace

char* Batch::Add(std::string_view key, int64_t bookmark) {
    Seal();
    entries_.push_back({bookmark, keys_.size(), key.size(), used_, 0});
    keys_.append(key);
    if (images_.size() < used_ + kBufferSize) images_.resize(used_ + kBufferSize);
    pending_ = true;
    extent_ = kBufferSize;
    return images_.data() + used_;
}

void Batch::AddStored(std::string_view key, int64_t bookmark, std::string_view stored) {
    Seal();
    const size_t n = internal::StoredImageLength(stored.data(), std::min(stored.size(), size_t{kBufferSize}));
    entries_.push_back({bookmark, keys_.size(), key.size(), used_, n});
    keys_.append(key);
    if (n == 0) return;  // an image of blanks only: SQLite hands out no bytes for it
    if (images_.size() < used_ + n) images_.resize(used_ + kBufferSize);
    std::memcpy(images_.data() + used_, stored.data(), n);
    used_ += n;
}

void Batch::Seal() {
    if (!pending_) return;
    pending_ = false;
    Entry& e = entries_.back();
    e.imageLength = internal::StoredImageLength(images_.data() + e.image, extent_);
    used_ += e.imageLength;
}

void Batch::Reset() {
    entries_.clear();
    keys_.clear();
    used_ = 0;
    pending_ = false;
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
    batch_.Reset();
    next_ = 0;
    forward_ = forward;
    Status s = scan_(forward, position_, range_, limit_, batch_);
    batch_.Seal();
    limit_ = std::min(limit_ * 2, largest_);
    if (!s.ok()) batch_.entries_.clear();
    return s;
}

Status BatchCursor::Step(bool forward, int64_t* bookmark, char* image) {
    if (next_ >= batch_.entries_.size() || forward != forward_) {
        Status s = Fetch(forward);
        if (!s.ok()) return s;
        if (batch_.entries_.empty()) return Status::Error(Code::kNotFound);
    }
    size_t i = next_++;
    const Batch::Entry& e = batch_.entries_[i];
    position_.key.assign(batch_.keys_, e.key, e.keyLength);
    position_.bookmark = e.bookmark;
    *bookmark = e.bookmark;
    std::memcpy(image, batch_.images_.data() + e.image, e.imageLength);
    std::memset(image + e.imageLength, ' ', kBufferSize - e.imageLength);
    return Status::Ok();
}

}  // namespace recordio::storage
