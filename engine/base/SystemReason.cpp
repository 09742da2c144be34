/*
 * Turns an errno value into message text: four codes have fixed wording, the others go through the
 * standard library's generic category.
 */
#include "base/SystemReason.h"

#include <cerrno>
#include <system_error>

std::string SystemReason(int error) {
  switch (error) {
  case ENOENT:
    return "ni takšne datoteke ali mape";
  case EACCES:
    return "dostop ni dovoljen";
  case EISDIR:
    return "je mapa";
  case ENOSPC:
    return "na napravi ni več prostora";
  default:
    return std::error_code(error, std::generic_category()).message();
  }
}
