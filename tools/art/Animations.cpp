#include "tools/art/Art.h"
namespace art { void addAnimations(Generator&) {} }
