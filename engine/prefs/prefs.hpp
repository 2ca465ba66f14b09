#pragma once
#include "engine/prefs/preference_store.hpp"
