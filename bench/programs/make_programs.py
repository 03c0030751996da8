#!/usr/bin/env python3
"""Writes the programs of this folder: NAME.rules, NAME.in and NAME.out (the
normal form and a line feed), each aimed at one cost of the engine.

The expected normal forms are computed here from what each program means, not
by running fosk.

Usage: make_programs.py [OUTDIR]   (default: this folder)
"""
import os
import sys


def peano(n):
    return '(s ' * n + '0' + ')' * n


def cons_list(items):
    text = 'nil'
    for item in reversed(items):
        text = '(cons %s %s)' % (item, text)
    return text


def wide(size=100000):
    """One application with 100,000 arguments, each a redex of its own."""
    rules = """; A wide term: every argument of one application needs a rewrite
(neg t)  f
(neg f)  t
"""
    values = ['t' if i % 3 else 'f' for i in range(size)]
    negated = {'t': 'f', 'f': 't'}
    term = '(tuple %s)' % ' '.join('(neg %s)' % v for v in values)
    normal = '(tuple %s)' % ' '.join(negated[v] for v in values)
    return rules, term, normal


def manyrules(count=1000, depth=100000):
    """1,000 rules with distinct heads; each rewrite needs the rule of its head."""
    lines = ['; Many rules: a numeral counted down through 1,000 distinct heads']
    for k in range(count):
        lines.append('(f%d (s X))  (f%d X)' % (k, (k + 1) % count))
    rules = '\n'.join(lines) + '\n'
    return rules, '(f0 %s)' % peano(depth), '(f%d 0)' % (depth % count)


def nonlinear(length=400, distinct=40):
    """Repeated variables compare whole sub-terms: duplicates removed from a
    list of numerals."""
    rules = """; Non-linear left sides: remove the duplicates of a list of numerals
(nub nil)                nil
(nub (cons X L))         (cons X (nub (del X L)))
(del X nil)              nil
(del X (cons X L))       (del X L)
(del X (cons Y L))       (cons Y (del X L))
"""
    values = [(i * 7) % distinct + 20 for i in range(length)]
    first_seen = list(dict.fromkeys(values))
    term = '(nub %s)' % cons_list([peano(v) for v in values])
    return rules, term, cons_list([peano(v) for v in first_seen])


def varhead(length=20000):
    """A left side with a variable head is a candidate for every application."""
    rules = """; Variable heads: (F (box X)) unwraps the argument of any application
(F (box X))          (F X)
(map F nil)          nil
(map F (cons X L))   (cons (F X) (map F L))
(inc N)              (s N)
"""
    def boxed(i):
        depth = i % 3 + 1
        return '(box ' * depth + peano(i % 5) + ')' * depth
    term = '(map inc %s)' % cons_list([boxed(i) for i in range(length)])
    return rules, term, cons_list([peano(i % 5 + 1) for i in range(length)])


def deepbottom(depth=100000, numeral=20000):
    """Every rewrite happens at the bottom of a term 100,000 deep."""
    rules = """; A deep term rewritten at its bottom: halving a numeral under 100,000 wrappers
(half 0)            0
(half (s 0))        0
(half (s (s X)))    (s (half X))
"""
    term = '(a ' * depth + '(half %s)' % peano(numeral) + ')' * depth
    return rules, term, '(a ' * depth + peano(numeral // 2) + ')' * depth


def nonlinearroot(length=1500):
    """A rule that repeats a variable stands at the root of a deep computation:
    every rewrite below might have made the root a redex."""
    rules = """; A non-linear rule at the root of two naive reversals
(app nil L)          L
(app (cons X L) M)   (cons X (app L M))
(rev nil)            nil
(rev (cons X L))     (app (rev L) (cons X nil))
(eq X X)             true
"""
    first = ['e%d' % (i % 10) for i in range(length)]
    second = first[:-1] + ['x']
    term = '(eq (rev %s) (rev %s))' % (cons_list(first), cons_list(second))
    normal = '(eq %s %s)' % (cons_list(first[::-1]), cons_list(second[::-1]))
    return rules, term, normal


def falsedeep(depth=100000):
    """The false value rewritten all along a deep term: a rule that gives
    #f through a variable bound there could make an ancestor a redex."""
    rules = """; The false value rewritten under 100,000 levels
#f           t
(id X)       X
"""
    term = '(c #f ' * depth + 'nil' + ')' * depth
    return rules, term, '(c t ' * depth + 'nil' + ')' * depth


def repeatdeep(depth=20000):
    """Rules that repeat a variable all along the path, while the rewrites
    happen under a variable that they do not repeat."""
    rules = """; 20,000 ancestors whose rule repeats a variable, rewrites below them elsewhere
(f X Y Y)    done
(h X)        k
"""
    term = '(f ' * depth + '(c (h z) ' * depth + 'z' + ')' * depth + ' a b)' * depth
    normal = '(f ' * depth + '(c k ' * depth + 'z' + ')' * depth + ' a b)' * depth
    return rules, term, normal


def sharedcopy(width=50000, depth=20000):
    """A term that a rule duplicates, then reduced in each copy: the copy
    under reduction must be made its own without walking the path again."""
    rules = """; A wide and a deep term duplicated, then reduced in both copies
(dup X)      (p X X)
(h X)        k
"""
    wide = '(w %s)' % ' '.join(['(h z)'] * width)
    deep = '(c (h z) ' * depth + 'z' + ')' * depth
    wide_normal = '(w %s)' % ' '.join(['k'] * width)
    deep_normal = '(c k ' * depth + 'z' + ')' * depth
    both = '(t %s %s)' % (wide_normal, deep_normal)
    return rules, '(dup (t %s %s))' % (wide, deep), '(p %s %s)' % (both, both)


PROGRAMS = {
    'wide': wide,
    'manyrules': manyrules,
    'nonlinear': nonlinear,
    'varhead': varhead,
    'deepbottom': deepbottom,
    'nonlinearroot': nonlinearroot,
    'falsedeep': falsedeep,
    'repeatdeep': repeatdeep,
    'sharedcopy': sharedcopy,
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out, exist_ok=True)
    for name, program in PROGRAMS.items():
        rules, term, normal = program()
        base = os.path.join(out, name)
        for suffix, text in (('.rules', rules), ('.in', term + '\n'), ('.out', normal + '\n')):
            with open(base + suffix, 'w') as f:
                f.write(text)


if __name__ == '__main__':
    main()
