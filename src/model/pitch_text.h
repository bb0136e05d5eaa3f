#pragma once
// The pitch of a pricking iron as the files hold it: a number, or a text
// that reads as one, where a decimal comma ("3,85") is read as 3.85.
class TJsonValue;

// Raises TJsonError when the value is neither.
float readPitch(const TJsonValue& v);
