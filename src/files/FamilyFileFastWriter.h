#pragma once
// The fast writer of a family file's person blocks, beside the plain one in
// FamilyFile.cpp: both give the same bytes (FamilyFileWriter chooses).
//
// The chain's records, texts and entries lie scattered over the heap, and
// writing is mostly waiting for them. This writer reads each batch of persons
// ahead of writing it, and has a large family's blocks encoded a part of the
// chain at a time by other threads while the calling thread writes the parts
// out in chain order. What only the calling thread does stays there: the
// blocks of persons with media (whose files are looked for on disk, in its
// folder listings) and the settling of the partnership trees' holders.

#include <string>
#include <vector>

#include "files/FamilyFile.h"

// Writes the blocks of the numbered chain into f, the trees' holders noted in
// trees, as WriteFamilyFile's plain writer does; gives the threads that
// encoded blocks beside the calling one.
int WriteFamilyFilePersonsFast(FamilyFileOut& f, const std::vector<TPerson*>& chain, const std::string& familyFilePath,
                               PartnershipTreeHolders& trees, FamilyFileWriteProgress& progress);

// Threads that encode the person blocks of a large family: -1 (the default)
// by the machine's cores, 0 none (every block written by the calling thread,
// in batches). The bytes are the same.
void SetFamilyFileEncoderThreads(int threads);
