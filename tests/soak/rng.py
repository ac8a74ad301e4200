"""The soak run's own random numbers (SplitMix64): the same seed gives the same numbers on
every machine and Python version, unlike anything hash- or time-dependent."""

_MASK = (1 << 64) - 1


class Rng:
    def __init__(self, *keys):
        state = 0x9E3779B97F4A7C15
        for k in keys:
            state = self._mix((state ^ (k & _MASK)) & _MASK)
        self.state = state

    @staticmethod
    def _mix(z):
        z = (z + 0x9E3779B97F4A7C15) & _MASK
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & _MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & _MASK
        return z ^ (z >> 31)

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & _MASK
        return self._mix(self.state)

    def below(self, n):
        """0 .. n-1 (n > 0)."""
        return self.next() % n

    def between(self, lo, hi):
        """lo .. hi, both included."""
        return lo + self.below(hi - lo + 1)

    def real(self, lo, hi):
        return lo + (hi - lo) * (self.next() >> 11) / float(1 << 53)

    def chance(self, p):
        return self.real(0.0, 1.0) < p

    def pick(self, items):
        return items[self.below(len(items))]

    def weighted(self, table):
        """One key of a list of (key, weight) pairs."""
        total = sum(w for _, w in table)
        r = self.below(total)
        for key, w in table:
            if r < w:
                return key
            r -= w
        return table[-1][0]
