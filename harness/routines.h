// The routines of src/sort_and_search.cpp, which has no header of its own:
// tests and benchmark link that very file, compiled with its entry point
// renamed to sort_and_search_main.
#pragma once

#include <vector>

extern int z;  // calls of sort
extern int y;  // calls of merge
extern int x;  // calls of binarysearch

void merge(std::vector<int>& a, int lo, int mid, int hi);
void sort(std::vector<int>& a, int lo, int hi);
int binarysearch(int value, const std::vector<int>& a, int lo, int hi);
// The program's allocator setting for the run copies, made first in its main.
void tuneallocator();
