// WithLeadingBlank and LeadingNumber: numbers written into texts and read back from settings.
#include "ui/basics.h"

std::string WithLeadingBlank(int number) {
  return number >= 0 ? " " + std::to_string(number) : std::to_string(number);
}

int LeadingNumber(std::string_view text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  int sign = 1;
  if (text[i] == '-' || text[i] == '+') sign = text[i++] == '-' ? -1 : 1;
  int value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 10000; ++i)
    value = 10 * value + (text[i] - '0');
  return sign * value;
}
