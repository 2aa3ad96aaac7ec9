// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// The F2 dialog "Přejdi na": moves the current date to a typed date.

namespace shell {

// Asks for a date until a valid one, an empty line or Esc; a valid date becomes the
// current date, an invalid one is answered with a beep and offered again for correction
// (Esc empties it, Esc on the empty line leaves). Leaves no page pending.
void goToDateDialog();

}  // namespace shell
