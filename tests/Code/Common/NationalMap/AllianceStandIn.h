// The map library only points at alliances: the tests need a complete type
// to take addresses of, and one definition of it for the whole program.
#pragma once

class PoliticalOrg {};
