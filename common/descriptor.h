// An open file descriptor with one owner. It moves from owner to owner and is
// never copied; whoever holds it last closes it, so a file is closed however
// its reading or writing ends, an unwinding failure included.
#pragma once

#include <utility>

namespace common {

struct Descriptor;

// Closes an open descriptor and leaves it closed (-1); 0, or the errno of
// the close.
int closeDescriptor(Descriptor& descriptor);

struct Descriptor {
    int number = -1; // -1: none open

    Descriptor() = default;
    explicit Descriptor(int open) : number(open) {}
    Descriptor(Descriptor&& other) noexcept : number(std::exchange(other.number, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            closeDescriptor(*this);
            number = std::exchange(other.number, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { closeDescriptor(*this); }

    // The number, as the system calls take it (-1 when none is open).
    operator int() const { return number; }
};

} // namespace common
