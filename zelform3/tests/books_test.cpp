// The books of attributes and organisations.
#include "forms_fixture.h"

using namespace ZelForm3;
using namespace ZelForm3::testing;
