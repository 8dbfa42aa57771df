// The seeding of several multiply-with-carry generators at once, in the
// registers of one instruction set: Memory.cpp includes it once per set,
// each time in its own namespace after defining there
//   Reg      a register of kLanes 64-bit lanes,
//   Set1(v)  v in every lane,          Seeds(s)  the kLanes seeds s[0..],
//   Mul(a,b) the low halves' products,  Add, Sub, And, Srl32 (each lane),
//   Store(p, a)  the lanes to kLanes aligned words.
// No include guard: each inclusion makes another copy for another set.

// kLanes H generators seeded at once, kLanes to a register: the warm-up
// steps of one generator wait on each other, those of different generators
// do not. Each 64-bit lane holds a word in its low half; the multiplication
// reads only that half, so the newest word needs no masking between steps.
template <int H> void _RandomInitLanes(const uint32_t *seeds, YRandom *states)
{
  constexpr int G = kLanes * H;
  const Reg m0 = Set1(5115), m1 = Set1(1776), m2 = Set1(1492), m3 = Set1(2111111111);
  // The seeding words in the lanes as well (the low halves hold them modulo
  // 2^32; the carry, added whole, is cut to its low half).
  const Reg seedStep = Set1(29943829), one = Set1(1), low = Set1(0xFFFFFFFF);
  Reg x[4][H], c[H];
  for (int h = 0; h < H; h++) {
    Reg w = Seeds(seeds + kLanes * h);
    for (int k = 0; k < 4; k++)
      x[k][h] = w = Sub(Mul(w, seedStep), one);
    c[h] = And(Sub(Mul(w, seedStep), one), low);
  }
  // Unrolled whole, so that the words stay in registers and their shift by
  // one place each step is only a renaming.
#pragma GCC unroll 19
  for (int i = 0; i < kWarmUpSteps; i++)
#pragma GCC unroll 2
    for (int h = 0; h < H; h++) {
      // The older words first: only the newest one and the carry wait on
      // the step before.
      const Reg older = Add(Add(Mul(x[3][h], m3), Mul(x[2][h], m2)), Mul(x[1][h], m1));
      const Reg sum = Add(Add(older, c[h]), Mul(x[0][h], m0));
      x[3][h] = x[2][h];
      x[2][h] = x[1][h];
      x[1][h] = x[0][h];
      x[0][h] = sum;
      c[h] = Srl32(sum);
    }
  alignas(32) uint64_t lanes[5][G];
  for (int h = 0; h < H; h++) {
    for (int k = 0; k < 4; k++)
      Store(&lanes[k][kLanes * h], x[k][h]);
    Store(&lanes[4][kLanes * h], c[h]);
  }
  for (int g = 0; g < G; g++)
    states[g] = {(uint32_t)lanes[0][g], (uint32_t)lanes[1][g], (uint32_t)lanes[2][g],
                 (uint32_t)lanes[3][g], (uint32_t)lanes[4][g]};
}
