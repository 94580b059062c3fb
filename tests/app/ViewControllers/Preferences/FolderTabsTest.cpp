#include "PreferencesFixture.h"
