#pragma once
// The four texts of a dictionary row in the file's order: the fields of the store and the
// columns of the grid's table, counted from 0 (the grid's own interface counts from 1).
enum Column { Col_English, Col_Translated, Col_Level, Col_Description, Col_Max };
