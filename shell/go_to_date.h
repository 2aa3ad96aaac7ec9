#pragma once
// The F2 dialog "Přejdi na": moves currentDate to a typed date.

namespace calendar {

// Asks for a date until a valid one, an empty line or Esc; a valid date becomes
// currentDate, an invalid one is answered with a beep and asked again. Leaves no page
// pending.
void goToDateDialog();

}  // namespace calendar
