// Numbers of the Macintosh formats and of the database interchange: 80-bit
// extended reals, the decimal number record, and number texts. The extended
// reals are converted in software, exactly, whatever long double is here.
#pragma once
#include <cstddef>
#include <cstdint>

// An IEEE 754 double-extended value as the PC holds it: 10 bytes, least
// significant first (64-bit significand with an explicit integer bit, then
// sign and 15-bit exponent). On Macintosh files the same bytes are reversed.
struct Extended80 {
  uint8_t le[10];
};
static_assert(sizeof(Extended80) == 10);

// The decimal number record through which the database converters pass
// numbers (80 bytes).
#pragma pack(push, 1)
struct InterchangeNumber {
  int16_t sign;      // its low byte nonzero: negative
  int16_t exponent;  // power of ten applied to the digits
  uint8_t digitCount;
  char digits[63];       // the digits as an integer, NUL-ended within the record
  int16_t valuePresent;  // nonzero: extended holds the value
  Extended80 extended;
};
// Number format of a text: flag byte (0 = scientific), then decimals.
struct MacNumberFormat {
  uint8_t fixed;
  int16_t decimals;
};
#pragma pack(pop)
static_assert(sizeof(InterchangeNumber) == 80);
static_assert(offsetof(InterchangeNumber, digits) == 5);
static_assert(offsetof(InterchangeNumber, valuePresent) == 68);
static_assert(offsetof(InterchangeNumber, extended) == 70);
static_assert(sizeof(MacNumberFormat) == 3);

// Exact widening of a double (NaN payloads kept) and correctly rounded
// narrowing (round to nearest, ties to even; too large gives infinity).
Extended80 macDoubleToExtended(double value);
double macExtendedNarrow(const Extended80& value);

// A big-endian extended real of a Macintosh file, and back.
Extended80 macExtendedFromBE(const uint8_t* be10);
double macExtendedToDouble(const uint8_t* be10);
void macPutExtendedBE(const Extended80& value, uint8_t* out10);
void macPutExtendedBE(double value, uint8_t* out10);
void macPutWordBE(int16_t value, uint8_t* out2);

// The record's value: the extended field when value present is set, else
// sign, digits (decimal digits only, bounded by the record) and exponent.
void macDecimalToDouble(const InterchangeNumber* number, double* out);
void macDecimalToLongDouble(const InterchangeNumber* number, Extended80* out);
// Sets value present and the extended field; the rest stays as it was.
void dbNumberFromDouble(double value, InterchangeNumber* number);
void macIntToDecimal(int16_t value, InterchangeNumber* number);

// Length-prefixed texts (out holds 256 bytes). Fixed: the digits before
// the point (none below 1), ".", the decimals. Scientific: one digit, ".",
// up to 8 more, "E" and the exponent (1.25000000E0).
uint8_t* macDecimalToFixedText(const MacNumberFormat* format, const InterchangeNumber* number, uint8_t* out);
uint8_t* macDoubleToSciText(double value, uint8_t* out);
