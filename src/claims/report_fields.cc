/*
 * Binds report field names once and finds them again by the address of their text, in an
 * open-addressing table with linear probing. Find walks from the hashed slot until it meets the
 * same key and suffix, or an empty slot, where Bind builds the field. Fields live in a deque, so
 * references already returned stay valid as more are added.
 */
#include "claims/report_fields.h"

#include <cstdint>
#include <string>
#include <utility>

namespace ardentix::claims {

ReportFields::ReportFields(UserFieldTable user_fields)
    : user_fields_(std::move(user_fields)), slots_(1024) {}

// Mixes the pointer, low three bits dropped, with the suffix, then multiplies and keeps the high
// 32 bits; callers mask by the table size, a power of two.
std::size_t ReportFields::Hash(const char* key, int suffix) {
  const auto bits = reinterpret_cast<std::uintptr_t>(key);
  std::uint64_t h = (static_cast<std::uint64_t>(bits) >> 3) ^
                    (static_cast<std::uint64_t>(static_cast<unsigned>(suffix)) << 32);
  h *= 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(h >> 32);
}

const BoundField& ReportFields::Find(const char* key, int suffix) {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = Hash(key, suffix) & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.key == key && slot.suffix == suffix) return fields_[slot.field];
    if (slot.key == nullptr) return Bind(key, suffix, at);
  }
}

const BoundField& ReportFields::Bind(const char* key, int suffix, std::size_t at) {
  std::string name(key);
  if (suffix != 0) {
    // A suffix is number<<1 plus a two-digit flag: ("OTHERDX", 1, two digits) is 3, giving number
    // 1 and name OTHERDX01.
    const int number = suffix >> 1;
    if ((suffix & 1) != 0 && number < 10) name.push_back('0');
    name += std::to_string(number);
  }
  fields_.push_back(BindField(name, user_fields_));
  slots_[at] = Slot{key, suffix, static_cast<std::uint32_t>(fields_.size() - 1)};
  // Doubling past half full keeps an empty slot for Find's probe to stop at.
  if (fields_.size() * 2 > slots_.size()) {
    // Grow and place every bound name again.
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.key == nullptr) continue;
      std::size_t i = Hash(s.key, s.suffix) & mask;
      while (slots_[i].key != nullptr) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }
  return fields_.back();
}

}  // namespace ardentix::claims
