# PROVISIONAL: stands in for the file that packaging/exercise.py writes; its figures are placeholders, not measured.
set(EXERCISE_LENGTHS "1000000;2000000;4000000;8000000;16000000;32000000")
set(EXERCISE_FIRST "1000000")
set(EXERCISE_LAST "32000000")
set(EXERCISE_COUNT "6")
set(EXERCISE_TABLE_DE [=[      Länge |  1. Lauf |  2. Lauf |  3. Lauf |   Median |  Faktor | n     | n log n
  ---------------------------------------------------------------------------------
    1000000 |          |          |          |          |         |     - |        -
    2000000 |          |          |          |          |         |     2 |    2,100
    4000000 |          |          |          |          |         |     2 |    2,096
    8000000 |          |          |          |          |         |     2 |    2,091
   16000000 |          |          |          |          |         |     2 |    2,087
   32000000 |          |          |          |          |         |     2 |    2,084]=])
set(EXERCISE_TABLE_EN [=[     Length |    run 1 |    run 2 |    run 3 |   median |  factor | n     | n log n
  ---------------------------------------------------------------------------------
    1000000 |          |          |          |          |         |     - |        -
    2000000 |          |          |          |          |         |     2 |    2.100
    4000000 |          |          |          |          |         |     2 |    2.096
    8000000 |          |          |          |          |         |     2 |    2.091
   16000000 |          |          |          |          |         |     2 |    2.087
   32000000 |          |          |          |          |         |     2 |    2.084]=])
set(EXERCISE_QUOTIENT_N "32")
set(EXERCISE_QUOTIENT_NLOGN_DE "40,0")
set(EXERCISE_QUOTIENT_NLOGN_EN "40.0")
set(EXERCISE_QUOTIENT_NN "1024")
set(EXERCISE_MIDPOINT_DE "36,0")
set(EXERCISE_MIDPOINT_EN "36.0")
set(EXERCISE_MEMORY_MIB "245")
set(EXERCISE_LINUX_RANGE_DE "39,6 bis 41,2")
set(EXERCISE_LINUX_RANGE_EN "39.6 to 41.2")
set(EXERCISE_WINE_RANGE_DE "39,0 bis 41,0")
set(EXERCISE_WINE_RANGE_EN "39.0 to 41.0")
set(EXERCISE_LINUX_FIRST_MS "50")
set(EXERCISE_WINE_LAST_S_DE "2,5")
set(EXERCISE_WINE_LAST_S_EN "2.5")
set(EXERCISE_PASSES_MD [=[| date | processor | core | load | system | T(1000000) | T(32000000) | quotient |
|---|---|---|---|---|---:|---:|---:|
| (provisional) | - | - | - | - | - | - | - |]=])
set(EXERCISE_PASSES_SOURCE "(none yet: provisional)")
