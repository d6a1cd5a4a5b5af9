/*
 * Defines the category once; files including the header share this definition.
 */
#include "app/logging.h"

Q_LOGGING_CATEGORY(lcTrevok, "trevok")
