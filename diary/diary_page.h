#pragma once

namespace diary {

// The diary page of the current date.

// Composes the diary page of currentDate into the page composer; the main loop shows it.
void showDiaryPage();

}  // namespace diary
