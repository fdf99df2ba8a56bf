/*
 * Picks the locale name for one category from the environment and tests it by loading it, leaving
 * the process's own locale alone.
 */
#include "atspi/environment_locale.h"

#include <locale.h>

#include <cstdlib>
#include <iterator>

namespace platform::atspi {
namespace {

struct Category {
  const char* variable;
  int mask;
};
// By AT-SPI's numbers.
constexpr Category kCategories[] = {
    {"LC_MESSAGES", LC_MESSAGES_MASK}, {"LC_COLLATE", LC_COLLATE_MASK},
    {"LC_CTYPE", LC_CTYPE_MASK},       {"LC_MONETARY", LC_MONETARY_MASK},
    {"LC_NUMERIC", LC_NUMERIC_MASK},   {"LC_TIME", LC_TIME_MASK}};

const char* Set(const char* variable) {
  const char* value = std::getenv(variable);
  // A variable set to nothing counts as unset, so the next one is asked.
  return value && *value ? value : nullptr;
}

}  // namespace

std::string EnvironmentLocale(std::uint32_t type) {
  // Guards the table index below: 5 is LC_TIME, 6 is past the end.
  if (type >= std::size(kCategories)) return "C";
  const Category& category = kCategories[type];
  const char* name = Set("LC_ALL");
  if (!name) name = Set(category.variable);
  if (!name) name = Set("LANG");
  if (!name) return "C";
  // Asked of the C library, which knows what is installed.
  const locale_t locale = newlocale(category.mask, name, locale_t{});
  if (!locale) return "C";
  // Only whether it loaded mattered; the name is what is returned.
  freelocale(locale);
  return name;
}

}  // namespace platform::atspi
