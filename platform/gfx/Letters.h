#pragma once
// Which characters are letters or digits, for the whole of Unicode (as the text engine that
// draws them classifies them): the caret's word steps must agree with what the user reads as a
// word in any script.

// A letter of any script, a digit, or a mark that combines with the letter before it.
bool IsLetterOrDigit(char32_t code);

// A letter of any script, or a mark that combines with the letter before it (no digit).
bool IsLetter(char32_t code);
