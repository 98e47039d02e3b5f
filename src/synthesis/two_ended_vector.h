// A vector that grows at the front as cheaply as at the back: sums of
// products that a chain of operators extends on either side keep their
// items in place. The items added may be its own, at either end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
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
    void push_front(const T& item) { prepend(&item, &item + 1); }

    // std::vector::insert may not take a range of its own items: such a range is copied first.
    void append(const T* first, const T* last) {
        if (owns(first)) {
            const std::vector<T> copy(first, last);
            items_.insert(items_.end(), copy.begin(), copy.end());
        } else {
            items_.insert(items_.end(), first, last);
        }
    }

    // Room at the front doubles as it runs out, as a vector's does at the back;
    // new room is filled before the old buffer goes, which may hold the items.
    void prepend(const T* first, const T* last) {
        const auto count = static_cast<std::size_t>(last - first);
        if (count <= head_) {
            // The room lies before every item, so the copy never overwrites its source.
            head_ -= count;
            std::copy(first, last, items_.begin() + static_cast<std::ptrdiff_t>(head_));
            return;
        }
        const std::size_t room = std::max(count, size());
        std::vector<T> grown(room + count + size());
        std::copy(first, last, grown.begin() + static_cast<std::ptrdiff_t>(room));
        std::copy(begin(), end(), grown.begin() + static_cast<std::ptrdiff_t>(room + count));
        items_ = std::move(grown);
        head_ = room;
    }

private:
    bool owns(const T* item) const {
        return std::greater_equal<const T*>()(item, begin()) && std::less<const T*>()(item, end());
    }

    std::vector<T> items_;
    std::size_t head_ = 0;  // items_[0, head_) is room
};
