/*
 * Hands out the version text the build defines as KZEB_VERSION.
 */
#include "app/AppVersion.h"

const char* AppVersionText() { return KZEB_VERSION; }
