// Code page 932 text on its way to a console that takes whole characters
// (the Windows console takes UTF-16): the text arrives in pieces, and a
// double-byte character cut between two pieces is held until its second
// byte comes. Portable, so that it is tested where the tests run.
#pragma once

#include <string>
#include <string_view>

namespace sd::sys {

// True for a byte that opens a double-byte character of code page 932.
bool is_cp932_lead(unsigned char byte);

class Cp932Pieces {
 public:
  // Appends to `whole` the held byte and the bytes of `piece` up to the last
  // complete character; a lead byte at the very end is held.
  void take(std::string_view piece, std::string& whole);
  bool holding() const { return holding_; }

 private:
  char held_ = 0;
  bool holding_ = false;
};

}  // namespace sd::sys
