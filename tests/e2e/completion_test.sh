# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
## The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
!# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
u# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
## The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
C# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
y# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
,# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
z# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
:# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
,# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
## The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
,# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
y# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
.# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
u# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
(# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
0# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
)# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
.# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
2# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
u# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
P# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
L# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
V# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
E# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
T# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
W# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
R# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
K# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
u# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
:# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
.# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
x# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
.# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
## The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
T# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
,# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
x# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
.# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
x# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
P# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
L# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
V# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
E# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
T# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
2# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
># The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
u# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
|# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
q# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
x# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
k# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
## The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
,# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
u# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
.# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
P# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
L# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
V# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
E# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
T# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
># The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
W# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
R# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
K# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
.# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
0# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
1# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
(# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
'# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
[# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
1# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
1# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
]# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
&# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
&# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
[# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
u# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
]# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
u# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
u# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
u# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
2# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
C# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
M# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
P# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
T# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
Y# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
P# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
E# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
9# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
(# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
)# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
{# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
C# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
M# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
P# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
W# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
R# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
D# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
S# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
(# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
@# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
)# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
C# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
M# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
P# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
C# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
W# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
R# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
D# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
(# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
(# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
## The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
1# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
)# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
)# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
C# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
M# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
P# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
L# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
I# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
N# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
E# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
*# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
C# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
M# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
P# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
P# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
I# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
N# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
T# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
{# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
## The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
C# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
M# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
P# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
L# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
I# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
N# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
E# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
}# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
C# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
M# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
P# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
R# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
E# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
P# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
L# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
Y# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
(# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
)# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
%# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
\# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
{# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
C# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
M# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
P# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
R# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
E# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
P# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
L# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
Y# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
[# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
@# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
]# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
}# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
}# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
[# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
3# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
]# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
3# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
'# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
W# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
R# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
K# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
.# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
)# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
z# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
[# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
]# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
&# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
&# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
+# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
[# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
]# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
|# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
|# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
(# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
:# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
)# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
:# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
## The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
z# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
:# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
'# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
y# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
u# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
.# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
P# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
L# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
V# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
E# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
T# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
z# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
># The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
W# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
R# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
K# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
(# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
z# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
'# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
u# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
1# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
(# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
)# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
{# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
(# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
{# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
(# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
@# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
P# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
)# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
4# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
}# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
)# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
{# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
^# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
}# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
}# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
(# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
)# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
{# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
}# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
(# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
)# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
C# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
U# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
R# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
R# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
E# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
N# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
T# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
2# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
(# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
)# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
C# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
U# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
R# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
R# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
E# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
N# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
T# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
3# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
[# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
2# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
]# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
(# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
2# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
)# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
C# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
U# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
R# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
R# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
E# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
N# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
T# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
4# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
'# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
z# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
W# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
R# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
K# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
)# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
:# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
S# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
:# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
G# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
x# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
:# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
E# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
x# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
u# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
:# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
S# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
u# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
:# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
U# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
[# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
]# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
&# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
&# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
+# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
[# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
]# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
|# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
|# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
z# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
:# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
## The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
:# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
y# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
.# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
P# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
L# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
V# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
E# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
T# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
># The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
W# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
R# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
K# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
.# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
(# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
u# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
'# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
W# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
R# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
K# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
.# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
'# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
C# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
'# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
'# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
C# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
'# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
'# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
)# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
	# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
S# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
[# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
]# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
|# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
|# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
:# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
[# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
]# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
(# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
u# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
'# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
W# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
R# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
K# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
/# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
.# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
'# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
C# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
'# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
v# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
_# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
'# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
)# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
[# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
=# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
b# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
]# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
|# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
|# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
:# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
:# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
y# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
;# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
k# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
## The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
T# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
P# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
S# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
d# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
.# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
$# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
P# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
L# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
O# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
V# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
E# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
T# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
|# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
q# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
R# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
-# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
A# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
u# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
C# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
m# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
p# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
|# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
|# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
f# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
P# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
w# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
S# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
l# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
g# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
s# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
r# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
a# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
t# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
i# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
n# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
"# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
e# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
c# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
h# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
 # The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
o# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
k# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="

# The help topics zsh offers are the binary's own candidates, "name:description".
topics=$("$PLOVET" __complete help "" | sed '/^:/d' | tr '\t' ':')
want="help:Show help for a command
==
$topics
=="
