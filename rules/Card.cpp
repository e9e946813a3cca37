/*
 * Both results are recomputed from pokes, which must be in hand order.
 */
#include "rules/Card.h"

#include "rules/AIUtil.h"

int Card::getPokeType() const { return AIUtil::getPokeType(pokes.begin(), pokes.end()); }

int Card::getValue() const { return AIUtil::getPokeTypeValue(pokes, getPokeType()); }
