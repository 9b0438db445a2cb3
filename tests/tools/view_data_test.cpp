#include "tools_fixture.h"
