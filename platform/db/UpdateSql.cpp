#include "platform/db/UpdateSql.h"
