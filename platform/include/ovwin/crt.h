// The C runtime's wide-text functions, over WCHAR: comparison with and without case, locale
// collation, character classes, single-character upper-casing and number parsing.
//
// They sit beside the C library's wchar_t functions of the same names as overloads for
// char16_t. A null text reads as the empty text, where the Windows runtime would stop the
// program.
#pragma once

#include <cstddef>

#include "ovwin/types.h"

// Code-unit order; <0, 0 or >0.
int wcscmp(const WCHAR* a, const WCHAR* b) noexcept;
// Compares at most count units, stopping at a terminator.
int wcsncmp(const WCHAR* a, const WCHAR* b, std::size_t count) noexcept;

// Without case: each unit is lower-cased by its Unicode simple mapping before the two are
// compared, as the Windows runtime does, so "_" sorts before "a" and "A".
int _wcsicmp(const WCHAR* a, const WCHAR* b) noexcept;
int _wcsnicmp(const WCHAR* a, const WCHAR* b, std::size_t count) noexcept;

// Collation by the process locale: the first of LC_ALL, LC_COLLATE and LANG that is set
// and not empty, its encoding and modifier dropped ("de_DE.UTF-8@euro" collates as de_DE).
// C and POSIX, or no locale at all, give code-unit order. Each locale's collator is opened
// once and kept. _wcsicoll collates the texts lower-cased as _wcsicmp folds them.
int wcscoll(const WCHAR* a, const WCHAR* b) noexcept;
int _wcsicoll(const WCHAR* a, const WCHAR* b) noexcept;

// With a value below 0x10000 in place of a pointer, upper-cases that one character by its
// Unicode simple mapping and answers it in the pointer's low word; otherwise upper-cases the
// terminated text in place and answers it.
LPWSTR CharUpperW(LPWSTR text) noexcept;

// Non-zero for a decimal digit of any script (Unicode category Nd).
int iswdigit(WCHAR c) noexcept;
// Non-zero for a letter of any script.
int iswalpha(WCHAR c) noexcept;
// Non-zero for white space (tab, line breaks, space and the Unicode spaces).
int iswspace(WCHAR c) noexcept;

// Leading white space, an optional sign, then decimal digits of any script; the value is cut
// to INT_MIN or INT_MAX when it does not fit, and is 0 when no digit follows.
int _wtoi(const WCHAR* text) noexcept;
// Leading white space, then a number as strtod reads it in the C locale (a "." decimal
// point, an exponent, hexadecimal, inf and nan); 0 when no number follows.
double _wtof(const WCHAR* text) noexcept;
