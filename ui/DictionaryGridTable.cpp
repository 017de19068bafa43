#include "DictionaryGridTable.h"
