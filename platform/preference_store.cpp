#include "platform/preference_store.h"
