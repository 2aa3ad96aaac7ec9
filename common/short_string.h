// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// A byte string of at most N bytes, the form in which the program keeps its texts.
// Assignment and appending cut the text to N bytes. Bytes are unsigned (0..255).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace common {

template <std::size_t N>
struct ShortString {
    static_assert(N >= 1 && N <= 255, "a ShortString holds 1 to 255 bytes");
    static constexpr std::size_t capacity = N;

    std::uint8_t length = 0;
    unsigned char data[N] = {};

    constexpr ShortString() = default;
    constexpr ShortString(std::string_view text) { assign(text); }
    template <std::size_t M>
    constexpr ShortString(const ShortString<M>& other) { assign(other.view()); }

    constexpr void assign(std::string_view text) {
        length = static_cast<std::uint8_t>(std::min(text.size(), N));
        for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<unsigned char>(text[i]);
    }
    constexpr ShortString& operator=(std::string_view text) { assign(text); return *this; }

    constexpr void append(std::string_view text) {
        std::size_t count = std::min(text.size(), N - length);
        for (std::size_t i = 0; i < count; ++i) data[length + i] = static_cast<unsigned char>(text[i]);
        length = static_cast<std::uint8_t>(length + count);
    }
    template <std::size_t M>
    constexpr void append(const ShortString<M>& other) { append(other.view()); }
    // Appends one byte; a full string drops it.
    constexpr void push_back(unsigned char c) {
        if (length < N) data[length++] = c;
    }
    constexpr ShortString& operator+=(std::string_view text) { append(text); return *this; }
    constexpr ShortString& operator+=(unsigned char c) { push_back(c); return *this; }

    constexpr std::size_t size() const { return length; }
    constexpr bool empty() const { return length == 0; }
    constexpr void clear() { length = 0; }
    constexpr void truncate(std::size_t n) { if (n < length) length = static_cast<std::uint8_t>(n); }
    // Removes count bytes from index (0-based); a range past the end is clipped.
    constexpr void erase(std::size_t index, std::size_t count = 1) {
        if (index >= length) return;
        count = std::min(count, length - index);
        for (std::size_t i = index; i + count < length; ++i) data[i] = data[i + count];
        length = static_cast<std::uint8_t>(length - count);
    }
    // Inserts a byte before index (0-based); a full string loses its last byte.
    constexpr void insert(std::size_t index, unsigned char c) {
        if (index > length) index = length;
        if (index >= N) return;
        std::size_t last = length < N ? length : N - 1;
        for (std::size_t i = last; i > index; --i) data[i] = data[i - 1];
        data[index] = c;
        if (length < N) ++length;
    }

    constexpr unsigned char operator[](std::size_t i) const { return data[i]; }
    constexpr unsigned char& operator[](std::size_t i) { return data[i]; }

    std::string_view view() const { return {reinterpret_cast<const char*>(data), length}; }
    operator std::string_view() const { return view(); }

    friend bool operator==(const ShortString& a, const ShortString& b) { return a.view() == b.view(); }
    friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }
};

using Text255 = ShortString<255>;

}  // namespace common
