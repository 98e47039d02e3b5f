// A vector that grows at the front as cheaply as at the back: sums of
// products that a chain of operators extends on either side keep their
// items in place.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

template <typename T>
class TwoEndedVector {
public:
    std::size_t size() const { return items_.size() - head_; }
    bool empty() const { return size() == 0; }

    T& operator[](std::size_t i) { return items_[head_ + i]; }
    const T& operator[](std::size_t i) const { return items_[head_ + i]; }
    T& front() { return items_[head_]; }
    const T& front() const { return items_[head_]; }
    T& back() { return items_.back(); }
    const T& back() const { return items_.back(); }
    const T* begin() const { return items_.data() + head_; }
    const T* end() const { return items_.data() + items_.size(); }

    void reserve(std::size_t count) { items_.reserve(head_ + count); }
    void clear() {
        items_.clear();
        head_ = 0;
    }

    void push_back(const T& item) { items_.push_back(item); }
    template <typename Iterator>
    void append(Iterator first, Iterator last) {
        items_.insert(items_.end(), first, last);
    }

    void push_front(const T& item) { prepend(&item, &item + 1); }
    // Room at the front doubles as it runs out, as a vector's does at the back.
    template <typename Iterator>
    void prepend(Iterator first, Iterator last) {
        const auto count = static_cast<std::size_t>(std::distance(first, last));
        if (count > head_) {
            const std::size_t room = std::max(count, size());
            std::vector<T> grown(room + count + size());
            std::copy(begin(), end(), grown.begin() + static_cast<std::ptrdiff_t>(room + count));
            items_ = std::move(grown);
            head_ = room + count;
        }
        head_ -= count;
        std::copy(first, last, items_.begin() + static_cast<std::ptrdiff_t>(head_));
    }

private:
    std::vector<T> items_;
    std::size_t head_ = 0;  // items_[0, head_) is room
};
